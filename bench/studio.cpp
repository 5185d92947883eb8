/*
 * Plays the host: makes keyers through the module's class factory, runs frames through them and
 * keeps the scene's frames for reuse. Scene fills its cache for one format and height by way of
 * MakeTake, which paints ARGB32 and clones other formats from another cached scene, so a request
 * for v210 also fills UYVY and ARGB32. Failed calls surface as exceptions through Require.
 */
#include "studio.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include "scene.h"

namespace verdiq::bench {

void Require(HRESULT result, std::source_location where) {
  if (result == S_OK) return;
  std::ostringstream text;
  // The location is a default argument, filled in at the call, so the text names the caller's
  // line.
  text << where.file_name() << ':' << where.line() << ": result 0x" << std::hex << result;
  throw std::runtime_error(text.str());
}

Q_VID_PROPS VideoProps(eQFCC format, int width, int height) {
  Q_VID_PROPS props = {};
  props.fccType = format;
  props.nWidth = width;
  // A negative height means that the top row comes first, as PaintScene writes it.
  props.nHeight = format == eQFCC_ARGB32 ? -height : height;
  props.eInterlace = eQI_Progressive;
  return props;
}

uint8_t* PixelsOf(IQFrame& frame) {
  int64_t address = 0;
  Require(frame.FrameVideoGetBytes(nullptr, &address));
  return FromAddress(address);
}

ComPtr<IQFrame> Cloned(IQFrame& frame, eQFCC format) {
  ComPtr<IQFrame> clone;
  Require(frame.FrameClone(clone.Put(), eQFC_Full, format));
  return clone;
}

ComPtr<IVerdiq> MakeKeyer(const CHROMA_KEY_RAW& key, int threads) {
  ComPtr<IClassFactory> factory;
  Require(DllGetClassObject(CLSID_Verdiq, IID_IClassFactory, factory.PutVoid()));
  ComPtr<IVerdiq> keyer;
  Require(factory->CreateInstance(nullptr, IID_IVerdiq, keyer.PutVoid()));
  Require(keyer->KeyRawSet(&key));

  const auto props = Query<IQProps>(keyer);
  const std::string count = std::to_string(threads);
  // Makes each call return its own frame, not one call later.
  Require(props->PropsSet(Bstr(u"output.thread"), Bstr(u"false")));
  Require(
      props->PropsSet(Bstr(u"process.threads"), Bstr(std::u16string(count.begin(), count.end()))));
  return keyer;
}

ComPtr<IQFrame> Keyed(IVerdiq& keyer, IQFrame& frame) {
  ComPtr<IQFrame> keyed;
  Require(Query<IQPlugin>(&keyer)->OnMediaReceive(0, nullptr, &frame, keyed.Put()));
  return keyed;
}

Studio::Studio() { Require(CreateFrameFactory(factory_.Put())); }

const Takes& Studio::Scene(eQFCC format, int height) {
  // A map's references survive later insertions, so this one holds while MakeTake adds other
  // formats, and steps may keep theirs.
  Takes& takes = scenes_[{format, height}];
  while (takes.size() < kTakes) {
    takes.push_back(MakeTake(format, height, static_cast<int>(takes.size())));
  }
  return takes;
}

ComPtr<IQFrame> Studio::MakeTake(eQFCC format, int height, int take) {
  if (format != eQFCC_ARGB32) {
    // RGB has no direct way to v210.
    const eQFCC from = format == eQFCC_v210 ? eQFCC_UYVY : eQFCC_ARGB32;
    return Cloned(*Scene(from, height)[take], format);
  }
  const Q_VID_PROPS props = VideoProps(format, height * 16 / 9, height);
  const std::vector<uint32_t> pixels = scene::PaintScene(props.nWidth, height, take);
  ComPtr<IQFrame> frame;
  Require(factory_->FramesCreate(&props, ToAddress(pixels.data()), frame.Put(), nullptr));
  return frame;
}

}  // namespace verdiq::bench
