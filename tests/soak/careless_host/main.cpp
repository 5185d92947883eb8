// A host that exits in the middle of its work and releases nothing. It writes the buffer ids of its
// frames into the file that its argument names.
#include <cstdlib>
#include <fstream>
#include <thread>

#include "verdiq/verdiq.h"

namespace {

using namespace verdiq;

void Require(HRESULT result) {
  if (FAILED(result)) std::_Exit(EXIT_FAILURE);
}

uint64_t BufferIdOf(IUnknown* frame) {
  uint64_t id = 0;
  Require(Query<IQFrame_I>(frame)->FrameBufferIdGet(&id));
  return id;
}

ComPtr<IQFrame> MakeFrame(IQFrames_I& factory) {
  Q_VID_PROPS props = {};
  props.fccType = eQFCC_UYVY;
  props.nWidth = 640;
  props.nHeight = 360;
  ComPtr<IQFrame> frame;
  Require(factory.FramesCreate(&props, 0, frame.Put(), Bstr(u"solid_color=green")));
  return frame;
}

ComPtr<IQFrame> Key(const ComPtr<IVerdiq>& keyer, const ComPtr<IQFrame>& frame) {
  ComPtr<IQFrame> keyed;
  Require(Query<IQPlugin>(keyer)->OnMediaReceive(0, nullptr, frame.Get(), keyed.Put()));
  return keyed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return EXIT_FAILURE;
  ComPtr<IQFrames_I> factory;
  ComPtr<IClassFactory> keyers;
  ComPtr<IVerdiq> keyer;
  Require(CreateFrameFactory(factory.Put()));
  Require(DllGetClassObject(CLSID_Verdiq, IID_IClassFactory, keyers.PutVoid()));
  Require(keyers->CreateInstance(nullptr, IID_IVerdiq, keyer.PutVoid()));

  const ComPtr<IQFrame> frame = MakeFrame(*factory);
  ComPtr<IQKey> editor;
  ComPtr<IUnknown> block_map;
  ComPtr<IUnknown> preview;
  Require(keyer->KeyGet(frame.Get(), editor.Put(), nullptr));
  Require(editor->KeyDetect(nullptr, block_map.Put()));
  Require(editor->KeyAddPoint(0, 0, nullptr, preview.Put()));
  Require(keyer->KeySet(editor.Get()));
  std::ofstream(argv[1]) << BufferIdOf(frame.Get()) << ' ' << BufferIdOf(block_map.Get()) << ' '
                         << BufferIdOf(preview.Get());

  // One thread goes on feeding the keyer, and one of the library's draws, while the process ends.
  std::thread([&] {
    for (;;) Key(keyer, MakeFrame(*factory));
  }).detach();
  while (!Key(keyer, frame)) std::this_thread::yield();
  Require(Query<IQVFrame>(preview)->QVOverlay(Query<IQVFrame>(frame).Get(), nullptr, 0, 0, 0.5,
                                              Bstr(u"async=true"), nullptr));
  std::exit(EXIT_SUCCESS);
}
