/*
 * Keys the picture in scene.png and writes the result to keyed.png. The keyer makes a key for the
 * loaded frame, KeyDetect runs on that key, and KeySet hands it back before OnMediaReceive turns
 * the frame into a keyed one. A checked step that fails names itself on stderr and ends the
 * program with exit code 1.
 */
#include <cstdio>

#include <verdiq/verdiq.h>

using verdiq::Bstr, verdiq::ComPtr, verdiq::Query;

// Says which step failed and with what result code.
int Failed(const char* step, HRESULT result) {
  std::fprintf(stderr, "%s failed: 0x%08X\n", step, static_cast<unsigned>(result));
  return 1;
}

int main() {
  ComPtr<IQFrames_I> frames;
  ComPtr<IClassFactory> factory;
  ComPtr<IVerdiq> keyer;
  ComPtr<IQFrame> frame, keyed;
  ComPtr<IQKey> key;
  ComPtr<IUnknown> block_map;
  HRESULT hr = CreateFrameFactory(frames.Put());
  if (FAILED(hr)) return Failed("CreateFrameFactory", hr);
  hr = DllGetClassObject(CLSID_Verdiq, IID_IClassFactory, factory.PutVoid());
  if (FAILED(hr)) return Failed("DllGetClassObject", hr);
  hr = factory->CreateInstance(nullptr, IID_IVerdiq, keyer.PutVoid());
  if (FAILED(hr)) return Failed("CreateInstance", hr);
  hr = frames->FramesCreateFromFile(Bstr(u"scene.png"), frame.Put(), nullptr);
  if (FAILED(hr)) return Failed("Loading scene.png", hr);
  hr = keyer->KeyGet(frame.Get(), key.Put(), nullptr);
  if (FAILED(hr)) return Failed("KeyGet", hr);
  hr = key->KeyDetect(nullptr, block_map.Put());
  if (FAILED(hr)) return Failed("KeyDetect", hr);
  keyer->KeySet(key.Get());
  Query<IQProps>(keyer)->PropsSet(Bstr(u"output.thread"), Bstr(u"false"));
  hr = Query<IQPlugin>(keyer)->OnMediaReceive(0, nullptr, frame.Get(), keyed.Put());
  // FAILED is false for S_FALSE, so only a test against S_OK keeps the call below from going
  // through an empty pointer.
  if (hr != S_OK) return Failed("OnMediaReceive", hr);  // S_FALSE: no keyed frame
  hr = keyed->FrameVideoSaveToFile(Bstr(u"keyed.png"));
  if (FAILED(hr)) return Failed("Saving keyed.png", hr);
  return 0;
}
