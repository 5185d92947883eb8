// Thousands of live key objects, then the process's first frame and first print, and a writer
// among busy readers of the last object. Exits with 0 when each works, and says what went wrong
// otherwise.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#include "verdiq/verdiq.h"

namespace {

using namespace verdiq;
using Clock = std::chrono::steady_clock;

constexpr int kKeyObjects = 3000;
constexpr int kPreviewThreads = 12;
// A writer waits for the previews that run when it comes, some milliseconds each, and those that
// come after it wait for the writer. Readers that passed it would hold it off for good.
constexpr auto kLongestWrite = std::chrono::seconds(10);
constexpr int kSampleWidth = 160;
constexpr int kSampleHeight = 90;
constexpr uint8_t kInk = 200;  // Of white text on black.

bool Fails(HRESULT result, const char* step) {
  if (SUCCEEDED(result)) return false;
  std::fprintf(stderr, "%s answered 0x%08X\n", step, static_cast<unsigned>(result));
  return true;
}

bool MakeKeyObjects(std::vector<ComPtr<IQKey>>* keys) {
  ComPtr<IClassFactory> factory;
  if (Fails(DllGetClassObject(CLSID_QKey, IID_IClassFactory, factory.PutVoid()),
            "DllGetClassObject")) {
    return false;
  }
  for (ComPtr<IQKey>& key : *keys) {
    if (Fails(factory->CreateInstance(nullptr, IID_IQKey, key.PutVoid()), "CreateInstance")) {
      return false;
    }
  }
  return true;
}

bool MakeFrame(IQFrames_I& factory, int width, int height, const char16_t* fill,
               ComPtr<IQFrame>* frame) {
  Q_VID_PROPS props = {};
  props.fccType = eQFCC_ARGB32;
  props.nWidth = width;
  props.nHeight = -height;
  return !Fails(factory.FramesCreate(&props, 0, frame->Put(), Bstr(fill)), "FramesCreate");
}

bool Prints(IQFrames_I& factory) {
  ComPtr<IQFrame> frame;
  if (!MakeFrame(factory, 64, 32, u"solid_color=black", &frame)) return false;
  const ComPtr<IQVFrame> printed = Query<IQVFrame>(frame);
  if (Fails(printed->QVPrint(Bstr(u"H"), -24, nullptr, 0, nullptr), "QVPrint")) return false;
  FrameBytesInfo info = {};
  if (Fails(printed->QVBytesGet(&info), "QVBytesGet")) return false;
  const auto* first = reinterpret_cast<const uint8_t*>(info.video);
  if (std::any_of(first, first + info.video_size, [](uint8_t byte) { return byte > kInk; })) {
    return true;
  }
  std::fprintf(stderr, "QVPrint drew nothing\n");
  return false;
}

// Changes the sample of `key` while as many threads ask it for previews as they can.
bool WritesAmongReaders(IQKey& key, IQFrame& sample) {
  std::atomic<bool> stop = false;
  std::atomic<int> previewing = 0;
  std::atomic<int> failures = 0;
  std::vector<std::thread> readers;
  for (int i = 0; i < kPreviewThreads; ++i) {
    readers.emplace_back([&] {
      bool counted = false;
      while (!stop) {
        ComPtr<IUnknown> preview;
        failures += FAILED(key.KeyFrameGet(preview.Put(), nullptr)) || !preview;
        if (!counted) ++previewing;
        counted = true;
      }
    });
  }
  while (previewing < kPreviewThreads) std::this_thread::yield();

  const Clock::time_point start = Clock::now();
  std::future<HRESULT> written =
      std::async(std::launch::async, [&] { return key.KeyFrameSet(&sample, nullptr); });
  const bool in_time = written.wait_for(kLongestWrite) == std::future_status::ready;
  stop = true;
  const HRESULT result = written.get();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (std::thread& reader : readers) reader.join();
  if (Fails(result, "KeyFrameSet")) return false;
  if (failures > 0) {
    std::fprintf(stderr, "%d previews failed\n", failures.load());
    return false;
  }
  if (in_time) return true;
  std::fprintf(stderr, "KeyFrameSet took %.1f s among %d threads of previews\n", seconds,
               kPreviewThreads);
  return false;
}

bool Run() {
  std::vector<ComPtr<IQKey>> keys(kKeyObjects);
  if (!MakeKeyObjects(&keys)) return false;
  ComPtr<IQFrames_I> factory;
  if (Fails(CreateFrameFactory(factory.Put()), "CreateFrameFactory")) return false;
  ComPtr<IQFrame> sample;
  if (!MakeFrame(*factory, kSampleWidth, kSampleHeight, u"solid_color=Lime", &sample) ||
      !Prints(*factory)) {
    return false;
  }
  IQKey& last = *keys.back();
  return !Fails(last.KeyFrameSet(sample.Get(), nullptr), "KeyFrameSet") &&
         WritesAmongReaders(last, *sample);
}

}  // namespace

int main() { return Run() ? EXIT_SUCCESS : EXIT_FAILURE; }
