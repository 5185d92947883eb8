// The pool hands a buffer out again once its frame is gone. Clones and conversions write only the
// pixels of their pictures, so the rest of those pictures must not show what the buffer held.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/frame_fixtures.h"

namespace verdiq {
namespace {

constexpr uint8_t kEarlierPicture = 0xA5;

std::vector<uint8_t> PictureBytes(const TestFrame& frame) {
  const FrameBytesInfo info = frame.Info();
  const uint8_t* first = FromAddress(info.video);
  return {first, first + info.video_size};
}

// Gives every buffer that the pool could hand out for a picture of `size` bytes the bytes of
// another picture. The spares made while the first frames are taken come first once those are
// back, so a few more frames take them too.
void FillPoolWithAnotherPicture(IQFrames_I& factory, int32_t size) {
  for (const int count : {10, 3}) {
    std::vector<TestFrame> frames;
    for (int i = 0; i < count; ++i) {
      ComPtr<IQFrame_I> frame;
      Require(factory.FramesAlloc(size, 0, nullptr, frame.Put()));
      std::memset(TestFrame(frame).Pixels(), kEarlierPicture, size);
      frames.emplace_back(frame);
    }
  }
}

TestFrame Cloned(const TestFrame& source, eQFCC format) {
  ComPtr<IQFrame> clone;
  Require(source->FrameClone(clone.Put(), eQFC_Full, format));
  return clone;
}

TestFrame QVCloned(const TestFrame& source, eQFCC format) {
  ComPtr<IQVFrame> clone;
  Require(source.qv->QVClone(clone.Put(), eQFC_Full, format));
  return clone;
}

TestFrame Converted(const TestFrame& source, eQFCC format, int width, int height, int row_bytes) {
  Q_VID_PROPS target = {};
  target.fccType = format;
  target.nWidth = width;
  target.nHeight = height;
  target.nRowBytes = row_bytes;
  ComPtr<IQFrame> result;
  Require(source->FrameConvert(&target, result.Put(), nullptr));
  return result;
}

TestFrame LetterBoxed(const TestFrame& source, eQFCC format, int width, int height) {
  ComPtr<IQVFrame> result;
  Require(source.qv->QVScale(format, width, height, 0, result.Put(), Bstr(u"scale_type=letter-box"),
                             nullptr));
  return result;
}

struct Case {
  std::string name;
  eQFCC format;
  int width;
  int height;
  std::function<TestFrame(const TestFrame& source)> make;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const auto& [width, height] : {std::pair{95, 3}, {1, 1}, {7, 5}}) {
    for (const eQFCC from : {eQFCC_ARGB32, eQFCC_I420}) {
      for (const eQFCC to : kTwelveFormats) {
        const std::string name = FormatName(from) + " to " + FormatName(to) + " at " +
                                 std::to_string(width) + " x " + std::to_string(height);
        cases.push_back({"FrameClone of " + name, from, width, height,
                         [to](const TestFrame& source) { return Cloned(source, to); }});
        cases.push_back({"QVClone of " + name, from, width, height,
                         [to](const TestFrame& source) { return QVCloned(source, to); }});
      }
    }
  }
  // Scaled, into rows longer than the pixels need or of formats that pad them.
  cases.push_back({"ARGB32 into wide rows", eQFCC_ARGB32, 95, -3, [](const TestFrame& source) {
                     return Converted(source, eQFCC_ARGB32, 40, -7, 40 * 4 + 12);
                   }});
  cases.push_back(
      {"ARGB32 into bottom-up RGB24", eQFCC_ARGB32, 95, -3,
       [](const TestFrame& source) { return Converted(source, eQFCC_RGB24, 31, 5, 0); }});
  for (const eQFCC to : {eQFCC_RGB24, eQFCC_v210, eQFCC_r210}) {
    cases.push_back({"UYVY scaled to " + FormatName(to), eQFCC_UYVY, 95, 3,
                     [to](const TestFrame& source) { return Converted(source, to, 31, 5, 0); }});
  }
  for (const eQFCC to : {eQFCC_I420, eQFCC_YV12, eQFCC_NV12}) {
    cases.push_back({"ARGB32 scaled to " + FormatName(to), eQFCC_ARGB32, 95, -3,
                     [to](const TestFrame& source) { return Converted(source, to, 33, 5, 33); }});
  }
  cases.push_back({"UYVY letter-boxed into ARGB32", eQFCC_UYVY, 6, 5, [](const TestFrame& source) {
                     return LetterBoxed(source, eQFCC_ARGB32, 2, 11);
                   }});
  return cases;
}

TEST(ReusedBuffers, ShowNothingOfAnEarlierPictureInClonesAndConversions) {
  for (const Case& test : Cases()) {
    SCOPED_TRACE(test.name);
    const auto made_in = [&](IQFrames_I& factory) {
      const int height = std::abs(test.height);
      return test.make(
          MakeFrame(factory, test.format, test.width, test.height, Ramps(test.width, height)));
    };
    // A new factory's buffers are new, and hold zeros.
    const std::vector<uint8_t> fresh = PictureBytes(made_in(*MakeFactory()));
    const ComPtr<IQFrames_I> factory = MakeFactory();
    FillPoolWithAnotherPicture(*factory, static_cast<int32_t>(fresh.size()));
    EXPECT_EQ(PictureBytes(made_in(*factory)), fresh);
  }
}

}  // namespace
}  // namespace verdiq
