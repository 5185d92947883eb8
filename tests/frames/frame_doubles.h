// Frames and objects that behave as a host's may.
#pragma once

#include <string>

#include "frames/frame.h"
#include "support/frame_fixtures.h"

namespace verdiq {

// A frame as its proxy in another process shows it: the addresses that it hands out are useless.
class RemoteFrame : public CCoQFrame2 {
 public:
  using CCoQFrame2::CCoQFrame2;

  HRESULT FrameProcessIdGet(uint32_t* id) noexcept override {
    *id = CurrentProcessId() + 1;
    return S_OK;
  }
  HRESULT FrameInfoGetBytes(Q_TIME* time, Q_AV_PROPS* props, int32_t* audio_size, int64_t* audio,
                            int32_t* video_size, int64_t* video) noexcept override {
    SetIfAsked(audio, kUselessAddress);
    SetIfAsked(video, kUselessAddress);
    return CCoQFrame2::FrameInfoGetBytes(time, props, audio_size, nullptr, video_size, nullptr);
  }

 private:
  static constexpr int64_t kUselessAddress = 16;
};

// A frame of class `Double` that shares the picture of `model` and has its props and audio.
template <class Double>
ComPtr<Double> MakeDouble(IQFrames_I& factory, const TestFrame& model) {
  ComPtr<Double> frame;
  Require(CreateObject(&frame, static_cast<CCoQVFactory_I&>(factory)));
  const FrameBytesInfo info = model.Info();
  frame->SharePicture(BorrowPictureMemory(model.Get(), info.video, info.video_size), model.Get());
  Require(frame->FrameAudioSetBytes(info.audio_size, info.audio));
  Require(frame->FrameAVPropsSet(&info.props));
  return frame;
}

inline ULONG ReferenceCount(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

inline void SetItem(const TestFrame& frame, std::u16string_view name, std::string_view bytes) {
  Require(frame.qv->QVDataSet(Bstr(name), std::ssize(bytes), ToAddress(bytes.data())));
}

// "(absent)" when there is no such item or string.
inline std::string ItemOf(const TestFrame& frame, std::u16string_view name) {
  int32_t size = 0;
  int64_t data = 0;
  if (frame.qv->QVDataGet(Bstr(name), &size, &data) != S_OK) return "(absent)";
  return {FromAddress<char>(data), static_cast<size_t>(size)};
}

inline std::u16string StringOf(const TestFrame& frame, std::u16string_view name) {
  Bstr value;
  if (frame.qv->QVStringGet(Bstr(name), value.Put()) != S_OK) return u"(absent)";
  return std::u16string(value.View());
}

inline std::string AudioOf(const TestFrame& frame) {
  const FrameBytesInfo info = frame.Info();
  return {FromAddress<char>(info.audio), static_cast<size_t>(info.audio_size)};
}

inline uint64_t BufferIdOf(const TestFrame& frame) {
  uint64_t id = 0;
  Require(frame->FrameBufferIdGet(&id));
  return id;
}

inline TestFrame Cut(const TestFrame& frame, int32_t field, const RECT* rect) {
  ComPtr<IQVFrame> cut;
  Require(frame.qv->QVCut(field, rect, cut.Put()));
  return cut;
}

// Every pixel tells where it is.
inline Rgba Coordinates(int x, int y) { return {x, y, 7, 200}; }

inline Painter CoordinatesFrom(int left, int top, int row_step = 1) {
  return [=](int x, int y) { return Coordinates(left + x, top + y * row_step); };
}

inline constexpr Q_AUD_PROPS kStereo = {2, 48000, 16, 0};

// 24 x 16 top-down ARGB32, with something in every other part too.
inline TestFrame MakeFullFrame(IQFrames_I& factory) {
  const TestFrame frame = MakeFrame(factory, eQFCC_ARGB32, 24, -16, Coordinates);
  const Q_TIME time = {100, 200, {1, 2, 3, 4, eQTCF_None, 5}, eQFF_Break};
  Require(frame->FrameTimeSet(&time));
  Require(frame.qv->QVAudioSet(&kStereo, 8, ToAddress("abcdefgh")));
  SetItem(frame, u"long name", "item");
  Require(frame.qv->QVStringSet(Bstr(u"title"), Bstr(u"text")));
  Require(frame.qv->QVObjectSet(Bstr(u"object"), MakeEmptyFrame(factory).Get()));
  return frame;
}

}  // namespace verdiq
