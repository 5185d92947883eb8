// The code in the documents works.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "support/check.h"
#include "support/temp_folder.h"
#include "verdiq/verdiq.h"

namespace verdiq {
namespace {

namespace fs = std::filesystem;

TEST(Documents, TheHostingGuidesSamplesRunInOrder) {
  const TempFolder folder;
  const fs::path before = fs::current_path();
  fs::current_path(folder.Path());
#include "guide_samples.inc"
  fs::current_path(before);

  EXPECT_NE(ReadFileText(folder / u"key.xml").find("<m_config"), std::string::npos);
  EXPECT_TRUE(preview);
  EXPECT_OK(key->KeyRawGet(&record, nullptr));
  EXPECT_EQ(record.bColorCancel, 1);
}

TEST(Documents, TheReadmeShowsTheMinimalHostAsItIsBuilt) {
  const fs::path root = VERDIQ_SOURCE_DIR;
  const std::string host = ReadFileText((root / "examples/minimal.cpp").u16string());
  ASSERT_FALSE(host.empty());
  EXPECT_NE(ReadFileText((root / "README.md").u16string()).find(host), std::string::npos);
}

// An opaque ARGB32 pixel of a hue in degrees, and a lightness and saturation from 0 to 1.
uint32_t FromHls(double hue, double lightness, double saturation) {
  const double chroma = (1 - std::abs(2 * lightness - 1)) * saturation;
  const auto channel = [&](double offset) {
    const double k = std::fmod(offset + hue / 30, 12);
    const double value = lightness - chroma / 2 * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    return static_cast<uint32_t>(std::lround(value * 255));
  };
  return 0xFF000000 | channel(0) << 16 | channel(8) << 8 | channel(4);
}

TEST(Documents, DetectionFindsTheScreensThatTheHostingGuideNames) {
  ComPtr<IQFrames_I> frames;
  ComPtr<IClassFactory> factory;
  ComPtr<IVerdiq> keyer;
  ASSERT_OK(CreateFrameFactory(frames.Put()));
  ASSERT_OK(DllGetClassObject(CLSID_Verdiq, IID_IClassFactory, factory.PutVoid()));
  ASSERT_OK(factory->CreateInstance(nullptr, IID_IVerdiq, keyer.PutVoid()));
  const auto found = [&](double hue, double lightness) {
    std::vector<uint32_t> pixels(16 * 16, FromHls(hue, lightness, 0.6));
    Q_VID_PROPS video{};
    video.fccType = eQFCC_ARGB32;
    video.nWidth = 16;
    video.nHeight = -16;
    ComPtr<IQFrame> frame;
    ComPtr<IQKey> key;
    ComPtr<IUnknown> shown;
    CHROMA_KEY_RAW record{};
    EXPECT_OK(frames->FramesCreate(&video, ToAddress(pixels.data()), frame.Put(), nullptr));
    EXPECT_OK(keyer->KeyGet(frame.Get(), key.Put(), Bstr(u"background=none")));
    EXPECT_OK(key->KeyDetect(Bstr(u"blocks=4"), shown.Put()));
    EXPECT_OK(key->KeyRawGet(&record, nullptr));
    return record.nKeysUsed > 0;
  };
  // Green from 95 to 155 degrees, blue from 205 to 255; a degree is less than two levels of a
  // byte, so the edges themselves may fall either way.
  for (int hue = 0; hue < 360; ++hue) {
    const auto near = [&](int edge) { return std::abs(hue - edge) <= 2; };
    if (near(95) || near(155) || near(205) || near(255)) continue;
    const bool screen = (hue > 95 && hue < 155) || (hue > 205 && hue < 255);
    EXPECT_EQ(found(hue, 0.5), screen) << hue << " degrees";
  }
  // A lightness from 10 % to 90 %.
  for (const auto& [lightness, screen] : {std::pair(0.08, false), std::pair(0.12, true),
                                          std::pair(0.88, true), std::pair(0.92, false)}) {
    EXPECT_EQ(found(125, lightness), screen) << "lightness " << lightness;
    EXPECT_EQ(found(230, lightness), screen) << "lightness " << lightness;
  }
}

}  // namespace
}  // namespace verdiq
