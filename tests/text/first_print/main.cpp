// The first print of a process, made on a thread that has never joined COM; or, given a count, the
// first prints of that many factories at once, each on a thread of its own. Exits with 0 when every
// text was drawn, and says what went wrong otherwise.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "verdiq/verdiq.h"

namespace {

using namespace verdiq;

constexpr int kWidth = 64;
constexpr int kHeight = 32;
constexpr uint8_t kInk = 200;  // Of white text on black.

bool Fails(HRESULT result, const char* step) {
  if (SUCCEEDED(result)) return false;
  std::fprintf(stderr, "%s answered 0x%08X\n", step, static_cast<unsigned>(result));
  return true;
}

bool PrintOnce() {
  ComPtr<IQFrames_I> factory;
  if (Fails(CreateFrameFactory(factory.Put()), "CreateFrameFactory")) return false;
  Q_VID_PROPS props = {};
  props.fccType = eQFCC_ARGB32;
  props.nWidth = kWidth;
  props.nHeight = -kHeight;
  ComPtr<IQFrame> frame;
  if (Fails(factory->FramesCreate(&props, 0, frame.Put(), Bstr(u"solid_color=black")),
            "FramesCreate")) {
    return false;
  }
  const ComPtr<IQVFrame> printed = Query<IQVFrame>(frame);
  const HRESULT result = printed->QVPrint(Bstr(u"H"), -24, nullptr, 0, nullptr);
  if (Fails(result, "QVPrint")) return false;
  FrameBytesInfo info = {};
  if (Fails(printed->QVBytesGet(&info), "QVBytesGet")) return false;
  const auto* first = reinterpret_cast<const uint8_t*>(info.video);
  if (result == S_OK &&
      std::any_of(first, first + info.video_size, [](uint8_t byte) { return byte > kInk; })) {
    return true;
  }
  std::fprintf(stderr, "QVPrint answered 0x%08X and drew nothing\n", static_cast<unsigned>(result));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::stoi(argv[1]) : 1;
  std::atomic<int> waiting = threads;
  std::atomic<int> drawn = 0;
  std::vector<std::thread> printers;
  for (int i = 0; i < threads; ++i) {
    printers.emplace_back([&] {
      // All start together, so that the libraries are started on all of them at once.
      --waiting;
      while (waiting > 0) std::this_thread::yield();
      if (PrintOnce()) ++drawn;
    });
  }
  for (std::thread& printer : printers) printer.join();
  return drawn == threads ? EXIT_SUCCESS : EXIT_FAILURE;
}
