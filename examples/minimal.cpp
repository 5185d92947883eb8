#include <verdiq/verdiq.h>

using verdiq::Bstr, verdiq::ComPtr, verdiq::Query;

int main() {
  ComPtr<IQFrames_I> frames;
  ComPtr<IClassFactory> factory;
  ComPtr<IVerdiq> keyer;
  ComPtr<IQFrame> frame, keyed;
  ComPtr<IQKey> key;
  ComPtr<IUnknown> block_map;
  if (FAILED(CreateFrameFactory(frames.Put())) ||
      FAILED(DllGetClassObject(CLSID_Verdiq, IID_IClassFactory, factory.PutVoid())) ||
      FAILED(factory->CreateInstance(nullptr, IID_IVerdiq, keyer.PutVoid())) ||
      FAILED(frames->FramesCreateFromFile(Bstr(u"scene.png"), frame.Put(), nullptr)) ||
      FAILED(keyer->KeyGet(frame.Get(), key.Put(), nullptr)) ||
      FAILED(key->KeyDetect(nullptr, block_map.Put())))
    return 1;
  keyer->KeySet(key.Get());
  Query<IQProps>(keyer)->PropsSet(Bstr(u"output.thread"), Bstr(u"false"));
  if (Query<IQPlugin>(keyer)->OnMediaReceive(0, nullptr, frame.Get(), keyed.Put()) != S_OK)
    return 1;
  return FAILED(keyed->FrameVideoSaveToFile(Bstr(u"keyed.png")));
}
