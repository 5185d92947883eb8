// A host as it would be in the field: the built module loaded by path, and frames from the host
// library.
#pragma once

#include <string>
#include <vector>

#include "scene.h"
#include "server/built_module.h"
#include "support/frame_fixtures.h"

namespace verdiq {

inline constexpr Rgba kGreen = {40, 200, 60};
inline constexpr Rgba kRed = {200, 40, 60};
// Transparent black: the colour channels are zero as well as alpha, so a comparison with it also
// checks the colour of removed pixels.
inline constexpr Rgba kClear = {0, 0, 0, 0};

// One hard RGB range around a colour.
inline CHROMA_KEY_RAW KeyFor(Rgba colour) {
  CHROMA_KEY_RAW key{};
  key.eType = eCKT_RGB;
  key.nKeysUsed = 1;
  // Red goes into the lowest byte, so kGreen becomes 0x3CC828. The delta below has 0x20 in each of
  // its three colour bytes.
  key.arrKeys[0].nValue = colour.r | colour.g << 8 | colour.b << 16;
  key.arrKeys[0].nDelta = 0x202020;
  key.nMaxTransparent = 255;
  return key;
}

// Copies the raw memory, padding included. Two records compare equal only if their padding does
// too, so zero them before filling them in.
inline std::vector<uint8_t> RecordBytes(const auto& record) {
  const auto* first = reinterpret_cast<const uint8_t*>(&record);
  return {first, first + sizeof record};
}

// A keyer with the interfaces a host uses. The calls wrapped in Require treat failure as an error
// of the test; Receive hands the result back for tests that expect a failure.
struct TestKeyer {
  explicit TestKeyer(bool threaded = false)
      : TestKeyer(BuiltModule::Shared().Create<IVerdiq>(CLSID_Verdiq), threaded) {}
  // Wraps an object made elsewhere, for instance by COM, and changes its output.thread setting at
  // once.
  explicit TestKeyer(const ComPtr<IVerdiq>& created, bool threaded = false) : keyer(created) {
    Set(u"output.thread", threaded ? u"true" : u"false");
  }

  void Set(std::u16string_view name, std::u16string_view value) const {
    Require(props->PropsSet(Bstr(name), Bstr(value)));
  }
  void SetKey(const CHROMA_KEY_RAW& key) const { Require(keyer->KeyRawSet(&key)); }
  CHROMA_KEY_RAW Key() const {
    CHROMA_KEY_RAW key{};
    Require(keyer->KeyRawGet(&key));
    return key;
  }

  HRESULT Receive(IQFrame* frame, ComPtr<IQFrame>* result) const {
    return plugin->OnMediaReceive(0, nullptr, frame, result->Put());
  }
  TestFrame Keyed(const TestFrame& frame) const {
    ComPtr<IQFrame> result;
    Require(Receive(frame.Get(), &result));
    return result;
  }

  ComPtr<IQKey> Edit(const TestFrame& sample, std::u16string_view options = {}) const {
    ComPtr<IQKey> editor;
    Require(keyer->KeyGet(sample.Get(), editor.Put(), Bstr(options)));
    return editor;
  }

  std::u16string Save() const {
    Bstr xml;
    Require(persist->PersistSaveToString(nullptr, xml.Put(), nullptr));
    return std::u16string(xml.View());
  }
  void Load(std::u16string_view xml) const {
    Require(persist->PersistLoad(nullptr, Bstr(xml), nullptr));
  }

  // Has to stay the first field: the other three are queried from it in order of declaration, and
  // the constructor's call to Set needs props.
  ComPtr<IVerdiq> keyer;
  ComPtr<IQPlugin> plugin = Query<IQPlugin>(keyer);
  ComPtr<IQProps> props = Query<IQProps>(keyer);
  ComPtr<IQPersist> persist = Query<IQPersist>(keyer);
};

class HostTest : public testing::Test {
 protected:
  static constexpr int kSceneWidth = 384;
  static constexpr int kSceneHeight = 216;

  HostTest() { Require(CreateFrameFactory(frames_.Put())); }

  TestFrame Paint(const Painter& paint, int width = 64, int height = -32,
                  eQFCC format = eQFCC_ARGB32) const {
    return MakeFrame(*frames_, format, width, height, paint);
  }

  TestFrame Scene(const scene::Colour& screen = scene::kGreenScreen) const {
    const ReferencePicture shape(eQFCC_ARGB32, kSceneWidth, -kSceneHeight);
    // The painted pixels are a temporary that lives until this return expression ends, which
    // covers the call to MakeFrame and nothing later. The shape is there for its properties alone.
    return MakeFrame(*frames_,
                     {shape.props, scene::PaintScene(kSceneWidth, kSceneHeight, 0, screen).data()});
  }

  ComPtr<IQFrames_I> frames_;
};

}  // namespace verdiq
