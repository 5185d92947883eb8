// The frame factory, which makes every frame and lends it its memory. The methods are spread over
// the files factory_*.cpp by topic, and are described with their interfaces in include/verdiq.
#pragma once

#include <cstdint>

#include "frames/buffer_heap.h"
#include "frames/frame_picture.h"
#include "imaging/converter_pool.h"
#include "imaging/copy_frame.h"
#include "platform/com_object.h"
#include "platform/process_local.h"
#include "text/text_renderer.h"
#include "verdiq/frame_factory.h"

namespace verdiq {

class CCoQVFactory_I final : public ComObject<IQFrames_I, IQVFactory, CD2DTextRenderer> {
 public:
  // Makes the host platform's object of a class inside `outer`; empty where there is none.
  using PlatformMaker = ComPtr<IUnknown> (*)(REFCLSID clsid, IUnknown* outer);

  // With the platform that is installed.
  static HRESULT Create(IQFrames_I** factory) noexcept;

  explicit CCoQVFactory_I(PlatformMaker make_platform) : make_platform_(make_platform) {}

  // A frame without audio for a picture with these props, and its pixels, which are not cleared.
  HRESULT AllocatePicture(const Q_VID_PROPS& props, ComPtr<IQFrame_I>* frame,
                          FramePicture* picture);

  // QVCloneConvert without the wait for asynchronous work, for a frame that holds its own lock.
  HRESULT CloneInFormat(IQVFrame& frame, IQVFrame** clone, eQFrameClone mask, eQFCC format);

  // New frames.
  HRESULT FramesAlloc(int32_t video_size, int32_t audio_size, void* reserved,
                      IQFrame_I** frame) noexcept override;
  HRESULT FramesAllocVideo(int32_t video_size, void* reserved, IQFrame** frame) noexcept override;
  HRESULT FramesCreate(const Q_VID_PROPS* video, int64_t picture, IQFrame** frame,
                       BSTR props) noexcept override;
  HRESULT QVCreate(const Q_AV_PROPS* props, int64_t picture, int32_t audio_size, int64_t audio,
                   IQVFrame** frame) noexcept override;
  HRESULT QVCreateFromBuffer(const Q_VID_PROPS* video, int32_t size, int64_t picture,
                             IUnknown* owner, IQVFrame** frame) noexcept override;
  HRESULT FramesReserved() noexcept override;

  // Buffers.
  HRESULT FramesBufferGet(uint32_t size, IPCBuffer** buffer) noexcept override;
  HRESULT FramesBufferReturn(IPCBuffer* buffer) noexcept override;

  // Frames from other frames.
  HRESULT FramesMakeLocal(IUnknown* frame, IQFrame_I** local, BOOL force_copy) noexcept override;
  HRESULT FramesMakeLocalFrame(IUnknown* frame, IQFrame** local, BOOL force_copy) noexcept override;
  HRESULT QVMakeLocal(IUnknown* frame, IQVFrame** local, BOOL force_copy) noexcept override;
  HRESULT FramesCloneConvert(IQFrame_I* frame, IQFrame_I** clone, eQFrameClone mask,
                             eQFCC format) noexcept override;
  HRESULT FramesCloneConvertFrame(IUnknown* frame, IQFrame** clone, eQFrameClone mask,
                                  eQFCC format) noexcept override;
  HRESULT QVCloneConvert(IUnknown* frame, IQVFrame** clone, eQFrameClone mask,
                         eQFCC format) noexcept override;
  HRESULT FramesConvert(IUnknown* first, IUnknown* second, const Q_VID_PROPS* target,
                        IQFrame** result, BSTR props) noexcept override;

  // Frames from image files and bitmaps.
  HRESULT FramesCreateFromFile(BSTR path, IQFrame** frame, BSTR props) noexcept override;
  HRESULT FramesCreateFromMemory(int64_t bitmap, IQFrame** frame, BSTR props) noexcept override;
  HRESULT QVCreateFromFile(BSTR path, IQVFrame** frame, BSTR props) noexcept override;
  HRESULT QVCreateFromMemory(int64_t bitmap, IQVFrame** frame, BSTR props) noexcept override;

 private:
  HRESULT FinalConstruct() override;
  void FinalRelease() noexcept override;
  void* FindInterface(REFIID iid) noexcept override;
  IUnknown* FindAggregate(REFIID iid) noexcept override;

  HRESULT MakeFrame(PictureMemory picture, int32_t audio_size, IQFrame_I** frame);

  // A frame with the picture of the local `source` in another pixel format, and the time, props
  // and audio that `info` has from it.
  HRESULT ConvertedCopy(IUnknown& source, const FrameBytesInfo& info, eQFCC format,
                        ComPtr<IQFrame_I>* copy);
  HRESULT ConvertSameSize(const FramePicture& source, const FramePicture& target);
  HRESULT CloneConverted(IQFrame_I& frame, eQFCC format, IQFrame_I** clone);
  HRESULT CloneConverted(IQVFrame& frame, eQFrameClone mask, eQFCC format, IQVFrame** clone);

  // A frame with the converted picture of the local `first`, woven with that of `second` if given.
  HRESULT ConvertPictures(IQFrame_I& first, IQFrame_I* second, const Q_VID_PROPS& video,
                          const ConvertOptions& options, ComPtr<IQFrame_I>* result);

  ProcessLocal<IPCBufferHeap> heap_;
  ProcessLocal<FramesConverterPool> converters_;
  ProcessLocal<CopyFramePool> copy_pool_;

  const PlatformMaker make_platform_;
  // The host platform's aggregated objects; empty where there is no such platform.
  ComPtr<IUnknown> platform_video_;
  ComPtr<IUnknown> platform_audio_;
};

}  // namespace verdiq
