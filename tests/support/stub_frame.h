// A host's own frame that fails whatever it is asked, except what a test lets it do.
#pragma once

#include <functional>

#include "platform/com_object.h"
#include "verdiq/frame.h"

namespace verdiq {

// FrameClone is the one method that a test can give a behaviour. The others return the same code
// and write nothing to their out parameters, so a caller must go by the result.
class StubFrame : public ComObject<IQFrame> {
 public:
  // Shared by all the methods, so a test can compare a result with this one value to see whether
  // the stub's failure was passed on.
  static constexpr HRESULT kFailure = SystemResult(1359);
  using Cloner = std::function<HRESULT(IQFrame**, eQFrameClone, eQFCC)>;

  // The constructor is private, so tests get their stubs here, already held by a ComPtr. Without a
  // cloner, cloning fails as well.
  static ComPtr<IQFrame> Make(Cloner clone = nullptr) {
    return ComPtr<IQFrame>::Adopt(new StubFrame(std::move(clone)));
  }

  HRESULT FrameClone(IQFrame** clone, eQFrameClone mask, eQFCC format) override {
    // Calling an empty std::function would throw, hence the test. A cloner has to fill in `clone`
    // itself.
    return clone_ ? clone_(clone, mask, format) : kFailure;
  }
  HRESULT FrameAVPropsGet(Q_AV_PROPS*) override { return kFailure; }
  HRESULT FrameAVPropsSet(const Q_AV_PROPS*) override { return kFailure; }
  HRESULT FrameTimeGet(Q_TIME*) override { return kFailure; }
  HRESULT FrameTimeSet(const Q_TIME*) override { return kFailure; }
  HRESULT FrameAudioGetBytes(int32_t*, int64_t*) override { return kFailure; }
  HRESULT FrameVideoGetBytes(int32_t*, int64_t*) override { return kFailure; }
  HRESULT FrameVideoGetHbitmap(int64_t*) override { return kFailure; }
  HRESULT FrameVideoSaveToFile(BSTR) override { return kFailure; }
  HRESULT FrameAudioSaveToFile(BSTR, BOOL) override { return kFailure; }
  HRESULT FrameDataGetByIndex(int32_t, int32_t*, int32_t*, int64_t*) override { return kFailure; }
  HRESULT FrameDataGet(int32_t, int32_t*, int64_t*) override { return kFailure; }
  HRESULT FrameDataSet(int32_t, int32_t, int64_t) override { return kFailure; }
  HRESULT FrameCut(int32_t, const tagRECT*, IQFrame**) override { return kFailure; }
  HRESULT FrameConvert(const Q_VID_PROPS*, IQFrame**, BSTR) override { return kFailure; }
  HRESULT FrameOverlay(IQFrame*, int32_t, int32_t, double, BSTR) override { return kFailure; }
  HRESULT FrameRelease() override { return kFailure; }

 private:
  explicit StubFrame(Cloner clone) : clone_(std::move(clone)) {}
  // Names IQFrame alone, not the IQFrame_I and IQVFrame that a TestFrame asks for.
  void* FindInterface(REFIID iid) noexcept override { return Match<IQFrame>(iid); }

  // Lives as long as the frame, so whatever it captures by reference must outlive the last
  // reference to the frame.
  const Cloner clone_;
};

}  // namespace verdiq
