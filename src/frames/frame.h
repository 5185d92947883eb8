// The frame: one picture, its audio, its time and its attachments. The methods are spread over the
// files frame_*.cpp by topic, and are described with their interfaces in include/verdiq.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string_view>

#include "audio/audio_view.h"
#include "audio/channels_buffer.h"
#include "foundation/crit_section.h"
#include "foundation/rw_lock.h"
#include "frames/attachments.h"
#include "frames/frame_factory.h"
#include "frames/frame_picture.h"
#include "platform/com_object.h"
#include "verdiq/frame.h"
#include "verdiq/sample_buffer.h"

namespace verdiq {

struct QVOverlayTask;
struct SavedFrame;

// Any other frame may belong to another copy of this code, or to another process: it is reached
// through its interfaces alone, and each of its methods may fail.
class CCoQFrame2 : public ComObject<IQFrame_I, IQVFrame, INSSBuffer3, IPictureMemorySource> {
 public:
  explicit CCoQFrame2(CCoQVFactory_I& allocator, const Q_VID_PROPS& video = {})
      : allocator_(&allocator) {
    props_.vidProps = video;
  }

  // A new frame with the parts of `source` that `mask` selects. The two families differ in what
  // comes along unasked: see frame_clone.cpp.
  static HRESULT InitClone(CCoQVFactory_I& allocator, IQFrame_I* source, IQFrame_I** clone,
                           eQFrameClone mask);
  static HRESULT InitClone(CCoQVFactory_I& allocator, IQVFrame* source, IQVFrame** clone,
                           eQFrameClone mask);

  // For the maker of a frame that no other thread knows yet: a picture of the frame's own, or one
  // that `holder` (if any) keeps alive.
  void OwnPicture(PictureMemory memory);
  void SharePicture(PictureMemory memory, IUnknown* holder);

  // This frame's pixels, checked: see frame_picture.h.
  HRESULT GetPicture(PictureAccess access, FramePicture* picture);

  // Time, props and the picture in place.
  HRESULT FrameAVPropsGet(Q_AV_PROPS* props) noexcept override;
  HRESULT FrameAVPropsSet(const Q_AV_PROPS* props) noexcept override;
  HRESULT QVAVPropsGet(Q_AV_PROPS* props, int32_t* samples) noexcept override;
  HRESULT FrameTimeGet(Q_TIME* time) noexcept override;
  HRESULT FrameTimeSet(const Q_TIME* time) noexcept override;
  HRESULT QVTimeGet(Q_TIME* time) noexcept override;
  HRESULT QVTimeSet(const Q_TIME* time) noexcept override;
  HRESULT QVFlagsTest(eQFrameFlags mask, int32_t* flags) noexcept override;
  HRESULT FrameVideoGetBytes(int32_t* size, int64_t* video) noexcept override;
  HRESULT QVVideoGetBytes(int32_t* size, int64_t* video) noexcept override;
  HRESULT FrameVideoCopyBytes(int32_t* size, int64_t* video) noexcept override;
  HRESULT FrameVideoOffsetGet(uint32_t* offset) noexcept override;
  HRESULT FrameBufferIdGet(uint64_t* id) noexcept override;
  HRESULT FrameProcessIdGet(uint32_t* id) noexcept override;
  HRESULT QVProcessIdGet(uint32_t* id) noexcept override;
  HRESULT FrameInfoGet(Q_TIME* time, Q_AV_PROPS* props, int32_t* video_size,
                       int32_t* audio_size) noexcept override;
  HRESULT FrameInfoGetBytes(Q_TIME* time, Q_AV_PROPS* props, int32_t* audio_size, int64_t* audio,
                            int32_t* video_size, int64_t* video) noexcept override;
  HRESULT QVBytesGet(FrameBytesInfo* info) noexcept override;
  HRESULT FrameRelease() noexcept override;
  HRESULT PictureMemoryGet(PictureMemory* memory) noexcept override;
  void HoldStill() noexcept override { frame_lock_.LockShared(); }
  void LetGo() noexcept override { frame_lock_.UnlockShared(); }

  // Data items.
  HRESULT FrameDataGetByIndex(int32_t index, int32_t* fourcc, int32_t* size,
                              int64_t* data) noexcept override;
  HRESULT FrameDataGet(int32_t fourcc, int32_t* size, int64_t* data) noexcept override;
  HRESULT FrameDataSet(int32_t fourcc, int32_t size, int64_t data) noexcept override;
  HRESULT FrameDataCopy(int32_t fourcc, int32_t* size, int64_t* data) noexcept override;
  HRESULT FrameDataCopyFrom(IQFrame_I* source, int32_t mode) noexcept override;
  HRESULT QVDataGetByIndex(int32_t index, BSTR* name, int32_t* size,
                           int64_t* data) noexcept override;
  HRESULT QVDataGet(BSTR name, int32_t* size, int64_t* data) noexcept override;
  HRESULT QVDataSet(BSTR name, int32_t size, int64_t data) noexcept override;

  // Objects and strings.
  HRESULT QVObjectGetByIndex(int32_t index, BSTR* name, IUnknown** object,
                             BOOL make_local) noexcept override;
  HRESULT QVObjectGet(BSTR name, IUnknown** object, BOOL make_local) noexcept override;
  HRESULT QVObjectSet(BSTR name, IUnknown* object) noexcept override;
  HRESULT QVStringGetByIndex(int32_t index, BSTR* name, BSTR* value) noexcept override;
  HRESULT QVStringGet(BSTR name, BSTR* value) noexcept override;
  HRESULT QVStringSet(BSTR name, BSTR value) noexcept override;

  // Clones, cuts and converted copies.
  HRESULT FrameClone(IQFrame** clone, eQFrameClone mask, eQFCC format) noexcept override;
  HRESULT CloneUnfilled(IQFrame** clone) noexcept override;
  HRESULT QVClone(IQVFrame** clone, eQFrameClone mask, eQFCC format) noexcept override;
  HRESULT FrameCut(int32_t field, const tagRECT* rect, IQFrame** cut) noexcept override;
  HRESULT QVCut(int32_t field, const tagRECT* rect, IQVFrame** cut) noexcept override;
  HRESULT FrameConvert(const Q_VID_PROPS* target, IQFrame** result, BSTR props) noexcept override;

  // The stream form and the memory form.
  HRESULT QVSaveToStream(IStream** stream, eQFrameClone mask) noexcept override;
  HRESULT QVAddToStream(IStream* stream, eQFrameClone mask) noexcept override;
  HRESULT QVLoadFromStream(IStream* stream, eQFrameClone mask) noexcept override;
  HRESULT QVSaveAll(int32_t* size, int64_t* block, eQFrameClone mask) noexcept override;
  HRESULT QVLoadAll(int32_t size, int64_t block, eQFrameClone mask) noexcept override;

  // The picture as a sample buffer.
  HRESULT GetLength(uint32_t* length) noexcept override;
  HRESULT SetLength(uint32_t length) noexcept override;
  HRESULT GetMaxLength(uint32_t* length) noexcept override;
  HRESULT GetBuffer(uint8_t** buffer) noexcept override;
  HRESULT GetBufferAndLength(uint8_t** buffer, uint32_t* length) noexcept override;
  HRESULT GetSampleProperties(uint32_t size, uint8_t* properties) noexcept override;
  HRESULT SetSampleProperties(uint32_t size, const uint8_t* properties) noexcept override;
  HRESULT SetProperty(GUID property, const void* value, uint32_t size) noexcept override;
  HRESULT GetProperty(GUID property, void* value, uint32_t* size) noexcept override;

  // The audio as bytes.
  HRESULT FrameAudioGetBytes(int32_t* size, int64_t* audio) noexcept override;
  HRESULT QVAudioGetBytes(int32_t* size, int64_t* audio) noexcept override;
  HRESULT FrameAudioCopyBytes(int32_t* size, int64_t* audio) noexcept override;
  HRESULT FrameAudioSetBytes(int32_t size, int64_t audio) noexcept override;
  HRESULT FrameAudioReplace(int32_t size, int64_t audio) noexcept override;
  HRESULT QVAudioAlloc(const Q_AUD_PROPS* props, int32_t samples) noexcept override;
  HRESULT QVAudioSet(const Q_AUD_PROPS* props, int32_t size, int64_t audio) noexcept override;

  // The audio as samples.
  HRESULT QVAudioChannelsGet(int32_t channel, BOOL grow, int32_t* size,
                             int64_t* data) noexcept override;
  HRESULT QVAudioChannelsCommit() noexcept override;
  HRESULT QVAudioMix(int32_t* target_position, IQVFrame* source, int32_t* source_position,
                     int32_t samples, double db_start, double db_end,
                     BOOL symmetric) noexcept override;
  HRESULT QVAudioGain(IQVFrame* source, double db_start, double db_end, BOOL symmetric,
                      BSTR name) noexcept override;
  HRESULT QVAudioCopyTo(BSTR channels, IQVFrame* target) noexcept override;
  HRESULT QVAudioLevels(BSTR channels, double db_start, double db_end) noexcept override;
  HRESULT QVAudioSaveToFile(BSTR path, BOOL append) noexcept override;
  HRESULT QVAudioLoadFromFile(BSTR path, int64_t start_sample, int32_t samples) noexcept override;
  HRESULT FrameAudioSaveToFile(BSTR path, BOOL append) noexcept override;
  HRESULT FrameAudioLoadFile(BSTR path, int64_t start_sample, int32_t samples) noexcept override;

  // Operations on the picture.
  HRESULT FrameOverlay(IQFrame* overlay, int32_t x, int32_t y, double opacity,
                       BSTR props) noexcept override;
  HRESULT QVOverlay(IQVFrame* overlay, IQVFrame* mask, int32_t x, int32_t y, double opacity,
                    BSTR props, BSTR name) noexcept override;
  HRESULT QVOverlayAt(IQVFrame* overlay, IQVFrame* mask, const OverlayPosition* position,
                      int32_t flags, double opacity, BSTR props, BSTR name) noexcept override;
  HRESULT QVConvert(const Q_AV_PROPS* target, IQVFrame** result, int32_t* value, BSTR props,
                    BSTR name) noexcept override;
  HRESULT QVScale(eQFCC format, int32_t width, int32_t height, int32_t field, IQVFrame** result,
                  BSTR props, BSTR name) noexcept override;
  HRESULT QVTransition(IQVFrame* other, IQVFrame** result, double position, BSTR transition,
                       BSTR props, BSTR name) noexcept override;
  HRESULT QVAVPropsSet(const Q_AV_PROPS* props, BSTR channels) noexcept override;
  HRESULT QVWaitAsync() noexcept override;

  // Image files, bitmaps and text.
  HRESULT FrameVideoGetHbitmap(int64_t* bitmap) noexcept override;
  HRESULT FrameVideoSaveToFile(BSTR path) noexcept override;
  HRESULT QVVideoGetHbitmap(int32_t* bitmap) noexcept override;
  HRESULT QVVideoSaveToFile(BSTR path) noexcept override;
  HRESULT QVPrint(BSTR text, double size, const OverlayPosition* position, int32_t flags,
                  BSTR props) noexcept override;

 private:
  HRESULT FinalConstruct() override { return AggregateFreeThreadedMarshaler(); }
  void* FindInterface(REFIID iid) noexcept override;

  // Cloning.
  HRESULT InitCloneTesmora(IQFrame_I& source, eQFrameClone mask);
  HRESULT InitCloneBrivon(IQVFrame& source, eQFrameClone mask);
  HRESULT CloneLocalPicture(IUnknown& source, int64_t address, int32_t size, eQFrameClone mask);
  HRESULT CloneRemotePicture(IQFrame_I& source, int32_t size, eQFrameClone mask);
  HRESULT CopyPicture(const PictureMemory& source);
  HRESULT MendPlanarField(const FramePicture& whole, bool lower);
  HRESULT CloneAudio(IQFrame_I& source, bool local);
  HRESULT CloneLocalParts(IQVFrame& source, eQFrameClone mask);

  // Saving and loading.
  HRESULT Save(eQFrameClone mask, SavedFrame* saved);
  HRESULT ExportPicture(uint64_t* buffer_id);
  HRESULT Load(SavedFrame& saved, eQFrameClone mask);
  HRESULT LoadPicture(uint64_t buffer_id, int32_t size, eQFrameClone mask);

  // Returns once `task` has begun on another thread with `async_lock_` held, or cannot be queued.
  HRESULT RunAsync(std::function<void()> task);

  // Overlays.
  HRESULT QVOverlayImpl(QVOverlayTask task, BSTR props, BSTR name);
  HRESULT DrawOverlay(const QVOverlayTask& task);
  // Takes a rate and a time where the frame has none of its own.
  void CompleteTiming(double rate, const Q_TIME& time);
  Q_VID_PROPS VideoProps();

  // Conversion.
  HRESULT ConvertItself(const Q_AV_PROPS& target, IQVFrame** result, BSTR props);
  HRESULT ConvertAudioInto(IQVFrame& converted, const Q_AV_PROPS& target);
  HRESULT ConvertAsBreak(const Q_AV_PROPS& target, IQVFrame** result, BSTR props, BSTR name);
  // The picture side of QVAVPropsSet, under `frame_lock_`.
  HRESULT ApplyVideoProps(const Q_VID_PROPS& requested);

  // Objects.
  void HandOutObject(ComPtr<IUnknown> stored, bool make_local, IUnknown** object);

  // The audio, under `frame_lock_`.
  std::span<uint8_t> FrameAudio() { return audio_.empty() ? imported_audio_ : audio_; }
  int32_t FrameAudioSize() { return static_cast<int32_t>(FrameAudio().size()); }
  int32_t FrameAudioSamples();
  // Replaces the bytes and drops all that was derived from the old ones but the levels.
  void SetAudio(Bytes audio);
  AudioView Audio() { return {props_.audProps, FrameAudio()}; }
  // Makes `channels` the audio, in the format of `props`, and meters them. Channel i came from
  // channel `origins[i]` of the audio before.
  HRESULT StoreChannels(const QChannelsBuffer& channels, std::span<const int32_t> origins,
                        const Q_AUD_PROPS& props);
  // The audio side of QVAVPropsSet. After a failure the audio is as it was.
  HRESULT ApplyAudioProps(const Q_AUD_PROPS& requested, BSTR channel_list);
  HRESULT ConvertAudio(const Q_AUD_PROPS& requested, std::u16string_view channel_list);
  // Gives a frame without samples so many silent ones.
  HRESULT MakeRoomForMix(const Q_AUD_PROPS& source_props, size_t samples);

  const ComPtr<CCoQVFactory_I> allocator_;

  // The locks, in the order in which they are taken.
  CritSection async_lock_;  // Held while a work item writes the frame.
  RWLock frame_lock_;       // Over time, props, picture and audio.
  RWLock maps_lock_;        // Over `attachments_`.

  Q_TIME time_ = {};
  Q_AV_PROPS props_ = {};

  ComPtr<IUnknown> referenced_;  // The frame, or the caller's object, whose picture is shared.
  PictureMemory picture_;
  bool owns_buffer_ = false;  // `picture_` was allocated or opened for this frame.
  std::mutex export_lock_;
  PictureMemory exported_;      // See ExportPicture.
  int32_t sample_length_ = -1;  // Negative: the whole picture.

  Bytes audio_;
  Bytes imported_audio_;      // From a frame of another process; in force while `audio_` is empty.
  QChannelsBuffer channels_;  // The audio split into channels, on demand.

  Attachments attachments_;
};

}  // namespace verdiq
