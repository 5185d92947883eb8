// The frame factory, which makes, imports and converts frames. One object answers all three
// interfaces, and any thread may call it.
#pragma once

#include "verdiq/frame.h"

inline constexpr IID IID_IQFrames = verdiq::MakeGuid("4F365000-473F-4AD5-A5C2-428FE0C8E03E");
inline constexpr IID IID_IQFrames_I = verdiq::MakeGuid("4F367778-473F-4AD5-A5C2-428FE0C8E03E");
inline constexpr IID IID_IQVFactory = verdiq::MakeGuid("4F365010-473F-4AD5-A5C2-428FE0C8E03E");

namespace verdiq {
class IPCBuffer;  // A shared-memory buffer; opaque to hosts.
}

struct IQFrames : IUnknown {
  static constexpr const IID& kIid = IID_IQFrames;

  // FramesMakeLocal, with the result as IQFrame.
  virtual HRESULT FramesMakeLocalFrame(IUnknown* frame, IQFrame** local, BOOL force_copy) = 0;
  // FramesAlloc without audio.
  virtual HRESULT FramesAllocVideo(int32_t video_size, void* reserved, IQFrame** frame) = 0;
  // A frame with a copy of `picture`, or with address 0 filled with the prop "solid_color".
  virtual HRESULT FramesCreate(const Q_VID_PROPS* video, int64_t picture, IQFrame** frame,
                               BSTR props) = 0;
  // Loads an image file, by default as top-down premultiplied ARGB32. A colour's name serves too.
  virtual HRESULT FramesCreateFromFile(BSTR path, IQFrame** frame, BSTR props) = 0;
  // The same from a bitmap: an HBITMAP on Windows, one of linux/bitmaps.h on Linux.
  virtual HRESULT FramesCreateFromMemory(int64_t bitmap, IQFrame** frame, BSTR props) = 0;
  // E_NOTIMPL.
  virtual HRESULT FramesReserved() = 0;
  // A frame without props. Its audio is silent; its picture bytes are not cleared.
  virtual HRESULT FramesAlloc(int32_t video_size, int32_t audio_size, void* reserved,
                              IQFrame_I** frame) = 0;
  // A clone in another pixel format, at the same size.
  virtual HRESULT FramesCloneConvert(IQFrame_I* frame, IQFrame_I** clone, eQFrameClone mask,
                                     eQFCC format) = 0;
  // Converts, scales, crops, mirrors and turns. Two frames are woven into one interlaced frame.
  // Props: "crop", "rotate" (right, left), "mirror" (horz, vert, both), "field" and
  // "scaling_quality". Qualities from 10 blend rows in 8 bits, and may give samples, alpha among
  // them, one level too low. An unchanged picture is shared with the source.
  virtual HRESULT FramesConvert(IUnknown* first, IUnknown* second, const Q_VID_PROPS* target,
                                IQFrame** result, BSTR props) = 0;
  // Lends a buffer of at least `size` bytes from the factory's pool.
  virtual HRESULT FramesBufferGet(uint32_t size, verdiq::IPCBuffer** buffer) = 0;
  // Takes back a buffer that this factory lent.
  virtual HRESULT FramesBufferReturn(verdiq::IPCBuffer* buffer) = 0;
  // The frame itself when it lives in this process, else (or when forced) a reference clone.
  virtual HRESULT FramesMakeLocal(IUnknown* frame, IQFrame_I** local, BOOL force_copy) = 0;
  // FramesCloneConvert of any object that is a frame.
  virtual HRESULT FramesCloneConvertFrame(IUnknown* frame, IQFrame** clone, eQFrameClone mask,
                                          eQFCC format) = 0;
};

// The same table under the identifier that the frame library itself asks for.
struct IQFrames_I : IQFrames {
  static constexpr const IID& kIid = IID_IQFrames_I;
};

struct IQVFactory : IUnknown {
  static constexpr const IID& kIid = IID_IQVFactory;

  // As FramesMakeLocal.
  virtual HRESULT QVMakeLocal(IUnknown* frame, IQVFrame** local, BOOL force_copy) = 0;
  // A clone in another pixel format. A converted RGB picture is top-down.
  virtual HRESULT QVCloneConvert(IUnknown* frame, IQVFrame** clone, eQFrameClone mask,
                                 eQFCC format) = 0;
  // A frame with copies of the picture and the audio; either address may be 0.
  virtual HRESULT QVCreate(const Q_AV_PROPS* props, int64_t picture, int32_t audio_size,
                           int64_t audio, IQVFrame** frame) = 0;
  // As FramesCreateFromFile.
  virtual HRESULT QVCreateFromFile(BSTR path, IQVFrame** frame, BSTR props) = 0;
  // As FramesCreateFromMemory.
  virtual HRESULT QVCreateFromMemory(int64_t bitmap, IQVFrame** frame, BSTR props) = 0;
  // A frame over the caller's memory, without a copy. It keeps `owner`, if any, alive.
  virtual HRESULT QVCreateFromBuffer(const Q_VID_PROPS* video, int32_t size, int64_t picture,
                                     IUnknown* owner, IQVFrame** frame) = 0;
};

// The one export of the host library: a new factory, for a host with no media platform around it.
extern "C" HRESULT CreateFrameFactory(IQFrames_I** factory);
