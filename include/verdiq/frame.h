// A frame: one picture, its audio, its time, and named data, strings and objects. One object
// answers both interface families, and any thread may call it.
//
// An address that a method hands out points into the frame, and is valid while the frame lives and
// is not changed. A props text is a list such as "rotate=right mirror=horz", and may be null.
#pragma once

#include "verdiq/com.h"
#include "verdiq/frame_records.h"

inline constexpr IID IID_IQFrame = verdiq::MakeGuid("4F366000-473F-4AD5-A5C2-428FE0C8E03E");
inline constexpr IID IID_IQFrame_I = verdiq::MakeGuid("4F367777-473F-4AD5-A5C2-428FE0C8E03E");
inline constexpr IID IID_IQVFrame = verdiq::MakeGuid("4F377000-473F-4AD5-A5C2-428FE0C8E03E");

struct IQFrame : IUnknown {
  static constexpr const IID& kIid = IID_IQFrame;

  // The format of picture and audio, and the audio's levels.
  virtual HRESULT FrameAVPropsGet(Q_AV_PROPS* props) = 0;
  // Relabels the frame and converts nothing. Null zeroes the props.
  virtual HRESULT FrameAVPropsSet(const Q_AV_PROPS* props) = 0;
  // The frame's times, timecode and flags.
  virtual HRESULT FrameTimeGet(Q_TIME* time) = 0;
  // Null zeroes the time.
  virtual HRESULT FrameTimeSet(const Q_TIME* time) = 0;
  // The interleaved audio in place. Each out argument is optional.
  virtual HRESULT FrameAudioGetBytes(int32_t* size, int64_t* audio) = 0;
  // The picture in place. Each out argument is optional.
  virtual HRESULT FrameVideoGetBytes(int32_t* size, int64_t* video) = 0;
  // The picture as a new bitmap, which the caller deletes. kEmpty without a picture.
  virtual HRESULT FrameVideoGetHbitmap(int64_t* bitmap) = 0;
  // PNG, GIF, TIFF or JPEG by the extension, else BMP. A failure leaves an old file as it was.
  virtual HRESULT FrameVideoSaveToFile(BSTR path) = 0;
  // Writes a WAV file. Appending to a file of another format rewrites it.
  virtual HRESULT FrameAudioSaveToFile(BSTR path, BOOL append) = 0;
  // A data item in place, in the order added. kInvalidIndex past the last.
  virtual HRESULT FrameDataGetByIndex(int32_t index, int32_t* fourcc, int32_t* size,
                                      int64_t* data) = 0;
  // A data item in place. kFileNotFound when absent.
  virtual HRESULT FrameDataGet(int32_t fourcc, int32_t* size, int64_t* data) = 0;
  // As QVDataSet. With FourCC 0 the bytes are a packed blob that replaces every item.
  virtual HRESULT FrameDataSet(int32_t fourcc, int32_t size, int64_t data) = 0;
  // A new frame with the parts that `mask` selects, converted unless `format` is eQFCC_Default.
  virtual HRESULT FrameClone(IQFrame** clone, eQFrameClone mask, eQFCC format) = 0;
  // A frame that shares field 1 or 2 (below 1: both), and within it `rect` (null: all).
  // `rect` shrinks to whole pairs of YUV pixels and interlaced rows; a planar picture ignores it.
  virtual HRESULT FrameCut(int32_t field, const tagRECT* rect, IQFrame** cut) = 0;
  // IQFrames::FramesConvert of this frame.
  virtual HRESULT FrameConvert(const Q_VID_PROPS* target, IQFrame** result, BSTR props) = 0;
  // Draws `overlay` with its top-left corner at x, y. An ARGB32 overlay counts as premultiplied.
  // A planar or 10-bit frame cannot be drawn on. `props` is not read.
  virtual HRESULT FrameOverlay(IQFrame* overlay, int32_t x, int32_t y, double opacity,
                               BSTR props) = 0;
  // Does nothing and answers S_FALSE: a frame goes with its last reference.
  virtual HRESULT FrameRelease() = 0;
};

struct IQFrame_I : IQFrame {
  static constexpr const IID& kIid = IID_IQFrame_I;

  // The process that holds the frame.
  virtual HRESULT FrameProcessIdGet(uint32_t* id) = 0;
  // The shared-memory buffer that holds the picture. kEmpty when there is none.
  virtual HRESULT FrameBufferIdGet(uint64_t* id) = 0;
  // A copy of the audio, which the caller frees with CoTaskMemFree. `audio` is optional.
  virtual HRESULT FrameAudioCopyBytes(int32_t* size, int64_t* audio) = 0;
  // The same for the picture.
  virtual HRESULT FrameVideoCopyBytes(int32_t* size, int64_t* video) = 0;
  // Where the picture starts in the payload of its buffer: 0, unless it comes from a cut.
  virtual HRESULT FrameVideoOffsetGet(uint32_t* offset) = 0;
  // Replaces the audio bytes (address 0: silence) and keeps the props. Size 0 does not clear them.
  virtual HRESULT FrameAudioSetBytes(int32_t size, int64_t audio) = 0;
  // Time, props and sizes of one moment. Each out argument is optional.
  virtual HRESULT FrameInfoGet(Q_TIME* time, Q_AV_PROPS* props, int32_t* video_size,
                               int32_t* audio_size) = 0;
  // The same with the addresses; here the audio comes first.
  virtual HRESULT FrameInfoGetBytes(Q_TIME* time, Q_AV_PROPS* props, int32_t* audio_size,
                                    int64_t* audio, int32_t* video_size, int64_t* video) = 0;
  // A copy of one item, or with FourCC 0 a packed blob of all; freed with CoTaskMemFree.
  virtual HRESULT FrameDataCopy(int32_t fourcc, int32_t* size, int64_t* data) = 0;
  // Takes the data items of `source`; mode 2 drops the own ones even when it has none (S_FALSE).
  virtual HRESULT FrameDataCopyFrom(IQFrame_I* source, int32_t mode) = 0;
  // The same as FrameAudioSetBytes.
  virtual HRESULT FrameAudioReplace(int32_t size, int64_t audio) = 0;
  // The same as IQVFrame::QVAudioLoadFromFile.
  virtual HRESULT FrameAudioLoadFile(BSTR path, int64_t start_sample, int32_t samples) = 0;
  // QVAddToStream into a new memory stream, handed out at its start.
  virtual HRESULT QVSaveToStream(IStream** stream, eQFrameClone mask) = 0;
  // Writes the stream form. The picture travels as a buffer id: keep the frame until it is read.
  virtual HRESULT QVAddToStream(IStream* stream, eQFrameClone mask) = 0;
  // Reads the stream form into this frame. Names that it already holds keep their values.
  virtual HRESULT QVLoadFromStream(IStream* stream, eQFrameClone mask) = 0;
};

// Where a method takes a `name`, it tells the host platform's objects which stream is meant.
struct IQVFrame : IUnknown {
  static constexpr const IID& kIid = IID_IQVFrame;

  // The process that holds the frame.
  virtual HRESULT QVProcessIdGet(uint32_t* id) = 0;
  // The props and the number of audio samples, each optional.
  virtual HRESULT QVAVPropsGet(Q_AV_PROPS* props, int32_t* samples) = 0;
  // Adapts the frame in place: crops, flips or deinterlaces the picture and converts the audio.
  virtual HRESULT QVAVPropsSet(const Q_AV_PROPS* props, BSTR channels) = 0;
  // The frame's times, timecode and flags.
  virtual HRESULT QVTimeGet(Q_TIME* time) = 0;
  // E_INVALIDARG for null.
  virtual HRESULT QVTimeSet(const Q_TIME* time) = 0;
  // S_OK when one of the flags in `mask` is set, else S_FALSE. `flags` is optional.
  virtual HRESULT QVFlagsTest(eQFrameFlags mask, int32_t* flags) = 0;
  // Everything about the frame at one moment.
  virtual HRESULT QVBytesGet(FrameBytesInfo* info) = 0;
  // The interleaved audio in place.
  virtual HRESULT QVAudioGetBytes(int32_t* size, int64_t* audio) = 0;
  // One channel to edit in place: 16-bit for 16-bit audio, else float, on which an integer sample
  // x of n bits is x / 2^(n - 1). `grow` adds silent ones.
  virtual HRESULT QVAudioChannelsGet(int32_t channel, BOOL grow, int32_t* size, int64_t* data) = 0;
  // Writes the edited channels back into the interleaved audio and meters them.
  virtual HRESULT QVAudioChannelsCommit() = 0;
  // Replaces the audio with silence.
  virtual HRESULT QVAudioAlloc(const Q_AUD_PROPS* props, int32_t samples) = 0;
  // Replaces the audio (address 0: silence) and meters it. Invalid props keep the old ones.
  virtual HRESULT QVAudioSet(const Q_AUD_PROPS* props, int32_t size, int64_t audio) = 0;
  // Mixes `source` in under a gain ramp. The optional positions move on, to -1 at their end.
  virtual HRESULT QVAudioMix(int32_t* target_position, IQVFrame* source, int32_t* source_position,
                             int32_t samples, double db_start, double db_end, BOOL symmetric) = 0;
  // Mixes all of `source` in, through the host platform's mixer where there is one.
  virtual HRESULT QVAudioGain(IQVFrame* source, double db_start, double db_end, BOOL symmetric,
                              BSTR name) = 0;
  // Gives `target` the listed channels, or all without a list.
  virtual HRESULT QVAudioCopyTo(BSTR channels, IQVFrame* target) = 0;
  // Writes a WAV file. Appending to a file of another format rewrites it.
  virtual HRESULT QVAudioSaveToFile(BSTR path, BOOL append) = 0;
  // Reads a WAV file. `samples` below 0: to its end; 0: for as long as the frame's audio lasts.
  virtual HRESULT QVAudioLoadFromFile(BSTR path, int64_t start_sample, int32_t samples) = 0;
  // Applies a gain ramp to the listed channels, or all without a list, and meters them into the
  // props. S_FALSE without audio.
  virtual HRESULT QVAudioLevels(BSTR channels, double db_start, double db_end) = 0;
  // The picture in place, once asynchronous work on it has ended.
  virtual HRESULT QVVideoGetBytes(int32_t* size, int64_t* video) = 0;
  // As FrameVideoGetHbitmap, once asynchronous work has ended.
  virtual HRESULT QVVideoGetHbitmap(int32_t* bitmap) = 0;
  // As FrameVideoSaveToFile, once asynchronous work has ended.
  virtual HRESULT QVVideoSaveToFile(BSTR path) = 0;
  // As FrameCut.
  virtual HRESULT QVCut(int32_t field, const tagRECT* rect, IQVFrame** cut) = 0;
  // As FrameClone, but strings and the names of data items are kept.
  virtual HRESULT QVClone(IQVFrame** clone, eQFrameClone mask, eQFCC format) = 0;
  // Draws `overlay`, through the alpha, grey or luma of `mask` if given, and mixes its audio in.
  // Props: "video", "audio", "audio_gain" (dB), "symmetric_gain", and "async" to draw in the
  // background (see QVWaitAsync). This frame must be RGB32, ARGB32, YUY2, UYVY or HDYC. On the RGB
  // ones the overlay counts as premultiplied, and an ARGB32 overlay goes by its own alpha alone.
  //
  // The overlay in this frame's pixel format is attached to it as the object "MIX_CC", and the mask
  // as "MASK8" to the frame that it was made from. Both are reused for as long as format and size
  // fit, even when the pixels have changed: after changing them, set the two objects to null.
  virtual HRESULT QVOverlay(IQVFrame* overlay, IQVFrame* mask, int32_t x, int32_t y, double opacity,
                            BSTR props, BSTR name) = 0;
  // Converts picture and audio. `*result` is read too: null, or a reference that the call may
  // release and replace. With the host platform's converter, a frame in `*result` and the props
  // text "_async_call_", that frame is converted into this one in the background.
  virtual HRESULT QVConvert(const Q_AV_PROPS* target, IQVFrame** result, int32_t* value, BSTR props,
                            BSTR name) = 0;
  // QVConvert to a size of at least 1 × 1, of one field when `field` is above 0.
  virtual HRESULT QVScale(eQFCC format, int32_t width, int32_t height, int32_t field,
                          IQVFrame** result, BSTR props, BSTR name) = 0;
  // A step of the host platform's transition; E_NOINTERFACE where there is none.
  virtual HRESULT QVTransition(IQVFrame* other, IQVFrame** result, double position, BSTR transition,
                               BSTR props, BSTR name) = 0;
  // A data item in place, in the order added. kInvalidIndex past the last.
  virtual HRESULT QVDataGetByIndex(int32_t index, BSTR* name, int32_t* size, int64_t* data) = 0;
  // A data item in place, or the value of one of size 0. A null name gives the buffer id.
  virtual HRESULT QVDataGet(BSTR name, int32_t* size, int64_t* data) = 0;
  // Copies `size` bytes. Size 0 stores `data` itself as the value; a negative size removes.
  virtual HRESULT QVDataSet(BSTR name, int32_t size, int64_t data) = 0;
  // An attached object, in the order added. `make_local` imports a frame of another process.
  virtual HRESULT QVObjectGetByIndex(int32_t index, BSTR* name, IUnknown** object,
                                     BOOL make_local) = 0;
  // An attached object. kFileNotFound when absent.
  virtual HRESULT QVObjectGet(BSTR name, IUnknown** object, BOOL make_local) = 0;
  // Attaches an object. Null leaves an entry without one.
  virtual HRESULT QVObjectSet(BSTR name, IUnknown* object) = 0;
  // A string, in the order added. kInvalidIndex past the last.
  virtual HRESULT QVStringGetByIndex(int32_t index, BSTR* name, BSTR* value) = 0;
  // A string. kFileNotFound when absent.
  virtual HRESULT QVStringGet(BSTR name, BSTR* value) = 0;
  // Null or "__qv_remove__" removes the string.
  virtual HRESULT QVStringSet(BSTR name, BSTR value) = 0;
  // Writes the memory form, which the caller frees with CoTaskMemFree. It holds no objects.
  virtual HRESULT QVSaveAll(int32_t* size, int64_t* block, eQFrameClone mask) = 0;
  // Reads the memory form into this frame.
  virtual HRESULT QVLoadAll(int32_t size, int64_t block, eQFrameClone mask) = 0;
  // Returns when no asynchronous operation writes the frame any more.
  virtual HRESULT QVWaitAsync() = 0;
  // Draws text. `flags`: 0 left, 1 centre, 2 right, 3 justified; plus 0x10 middle, 0x20 bottom.
  // The position's x and y move the text from where that alignment puts it. A `size` above 0 counts
  // 24ths of the picture's height (on a grid, lines), one below 0 pixels. S_FALSE when it draws
  // nothing.
  virtual HRESULT QVPrint(BSTR text, double size, const OverlayPosition* position, int32_t flags,
                          BSTR props) = 0;
  // QVOverlay at a position in any unit. `flags`: 0x1000 field 1 only, 0x2000 field 2 only.
  virtual HRESULT QVOverlayAt(IQVFrame* overlay, IQVFrame* mask, const OverlayPosition* position,
                              int32_t flags, double opacity, BSTR props, BSTR name) = 0;
};
