// Frames for tests, made and read through the public interfaces. All is inline, so that only the
// tests that use it link the frame library.
#pragma once

#include <stdexcept>
#include <string>

#include "frames/frame_factory.h"
#include "support/check.h"
#include "support/reference_picture.h"
#include "verdiq/bstr.h"
#include "verdiq/com_ptr.h"

namespace verdiq {

// For the steps that set a test up: a failure there ends the test.
inline void Require(HRESULT result) {
  if (FAILED(result)) throw std::runtime_error(testing::PrintToString(ResultCode{result}));
}

inline ComPtr<IQFrames_I> MakeFactory() {
  ComPtr<IQFrames_I> factory;
  Require(CCoQVFactory_I::Create(factory.Put()));
  return factory;
}

// A frame under both of its families: `frame->FrameClone(...)`, `frame.qv->QVClone(...)`.
struct TestFrame {
  TestFrame() = default;
  // From any of its interfaces.
  template <class Interface>
  TestFrame(const ComPtr<Interface>& frame)
      : full(Query<IQFrame_I>(frame)), qv(Query<IQVFrame>(frame)) {
    if (!full || !qv) throw std::runtime_error("not a frame");
  }

  IQFrame_I* operator->() const { return full.Get(); }
  IQFrame_I* Get() const { return full.Get(); }

  FrameBytesInfo Info() const {
    FrameBytesInfo info = {};
    Require(qv->QVBytesGet(&info));
    return info;
  }
  Q_VID_PROPS VideoProps() const { return Info().props.vidProps; }
  uint8_t* Pixels() const { return FromAddress(Info().video); }

  void SetVideoProps(const Q_VID_PROPS& video) const {
    Q_AV_PROPS props = Info().props;
    props.vidProps = video;
    Require(full->FrameAVPropsSet(&props));
  }

  // A copy to read in display order: `frame.Picture().At(x, y)`, `frame.Picture().Shows(...)`.
  ReferencePicture Picture() const {
    Require(qv->QVWaitAsync());
    const FrameBytesInfo info = Info();
    // The last row of a cut ends early, but a reference picture holds whole rows.
    const uint8_t* first = FromAddress(info.video);
    std::vector<uint8_t> stored(first, first + info.video_size);
    stored.resize(stored.size() + 2 * static_cast<size_t>(info.props.vidProps.nRowBytes));
    return {info.props.vidProps, stored.data()};
  }

  ComPtr<IQFrame_I> full;
  ComPtr<IQVFrame> qv;
};

inline TestFrame MakeFrame(IQFrames_I& factory, const ReferencePicture& picture,
                           std::u16string_view props = {}) {
  ComPtr<IQFrame> frame;
  Require(factory.FramesCreate(&picture.props, ToAddress(picture.bytes.data()), frame.Put(),
                               Bstr(props)));
  return frame;
}

// A positive height makes RGB bottom-up.
inline TestFrame MakeFrame(IQFrames_I& factory, eQFCC format, int width, int height,
                           const Painter& paint) {
  return MakeFrame(factory, ReferencePicture(format, width, height, paint));
}

// Without picture, audio or props.
inline TestFrame MakeEmptyFrame(IQFrames_I& factory) {
  ComPtr<IQFrame_I> frame;
  Require(factory.FramesAlloc(0, 0, nullptr, frame.Put()));
  return frame;
}

inline Painter Solid(Rgba color) {
  return [color](int, int) { return color; };
}

}  // namespace verdiq
