// Keyers, libraries and whole hosts that come and go.
#include <sstream>

#include "server/test_host.h"
#include "soak/soak.h"
#include "support/system.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

namespace fs = std::filesystem;

// ThreadSanitizer does not see the loader's lock, so to it a library that another thread has
// unloaded races with the next load.
#ifdef __SANITIZE_THREAD__
constexpr bool kAnyThreadMayUnload = false;
#else
constexpr bool kAnyThreadMayUnload = true;
#endif

// Leaves the keyer's threads at work on the last of `frames`.
void StartKeying(const ComPtr<IVerdiq>& keyer, const TestFrame& frame, int frames) {
  const CHROMA_KEY_RAW key = KeyFor(kGreen);
  Require(keyer->KeyRawSet(&key));
  for (int i = 0; i < frames; ++i) {
    ComPtr<IQFrame> keyed;
    Require(Query<IQPlugin>(keyer)->OnMediaReceive(0, nullptr, frame.Get(), keyed.Put()));
  }
}

TEST(Soak, KeyersAreReleasedIdleAndWithAFrameInFlight) {
  ExpectLevelAfter(RunLength(1000, 30), [](int rounds) {
    const TestFrame frame = MakeFrame(*MakeHostFactory(), ReferencePicture(eQFCC_UYVY, 640, 360));
    for (int round = 0; round < rounds; ++round) {
      for (const int frames : {0, 1, 2}) {
        StartKeying(BuiltModule::Shared().Create<IVerdiq>(CLSID_Verdiq), frame, frames);
      }
    }
    frame->AddRef();
    EXPECT_EQ(frame->Release(), 2u) << "only `frame` holds it, under its two interfaces";
  });
}

// A factory keeps its canvas from print to print, but not one far larger than its prints need for
// a good many prints in a row.
TEST(Soak, AOneOffPrintOnALargePictureGivesItsCanvasBack) {
  const ComPtr<IQFrames_I> factory = MakeHostFactory();
  const auto print = [&](int width, int height) {
    const TestFrame frame = MakeFrame(*factory, ReferencePicture(eQFCC_ARGB32, width, height));
    const OverlayPosition whole{0, 0, 1, 1, 1};
    Require(frame.qv->QVPrint(Bstr(u"Verdiq"), 1, &whole, 0, Bstr(u"bg-color=blue")));
  };
  print(640, 360);  // The fonts stay loaded.
  const int64_t before = MeasureUsage().heap_bytes;
  print(7680, 4320);
  for (int i = 0; i < 60; ++i) print(640, 360);
  constexpr int64_t kLargeCanvas = int64_t{7680} * 4320 * 4;
  EXPECT_LT(MeasureUsage().heap_bytes - before, kLargeCanvas / 4);
}

// What the process has committed. Under a sanitizer, the resident pages of a Linux process hold its
// quarantine as well, and the heap tells instead.
int64_t CommittedBytes() {
  const ProcessUsage usage = MeasureUsage();
#if defined(VERDIQ_SANITIZED) && !defined(_WIN32)
  return usage.heap_bytes;
#else
  return usage.committed_bytes;
#endif
}

// A host that prints a title over a large picture and a time code on a small one, frame after
// frame. Under Wine, every Direct2D target that drew on a large canvas leaves memory behind.
TEST(Soak, PrintsOnALargeAndASmallPictureByTurnsKeepMemoryLevel) {
  const ComPtr<IQFrames_I> factory = MakeHostFactory();
  const TestFrame large = MakeFrame(*factory, ReferencePicture(eQFCC_ARGB32, 3840, 2160));
  const TestFrame small = MakeFrame(*factory, ReferencePicture(eQFCC_ARGB32, 320, 180));
  const auto print_both = [&] {
    const OverlayPosition whole{0, 0, 1, 1, 1};
    const Bstr box(u"bg-color=Navy(128)");
    Require(large.qv->QVPrint(Bstr(u"Big title"), -400, &whole, 0x11, box));
    Require(small.qv->QVPrint(Bstr(u"00:00:01:12"), -24, &whole, 0x11, box));
  };
  print_both();
  const int64_t before = CommittedBytes();
  for (int i = 0; i < 10; ++i) print_both();
  constexpr int64_t kLargeCanvas = int64_t{3840} * 2160 * 4;
  EXPECT_LT(CommittedBytes() - before, kLargeCanvas);
}

// A title whose box grows a little with each frame. Under Wine, every Direct2D target made at a
// size not made before leaves about its own size behind when it goes, so a canvas made for each
// print would pile up some 27 MB a print here.
TEST(Soak, APrintThatGrowsALittleEachFrameKeepsMemoryLevel) {
  const ComPtr<IQFrames_I> factory = MakeHostFactory();
  const TestFrame large = MakeFrame(*factory, ReferencePicture(eQFCC_ARGB32, 3840, 2160));
  const auto print = [&](int step) {
    const OverlayPosition box{0, 0, 1920.0 + 32 * step, 1080.0 + 18 * step, 0};
    Require(large.qv->QVPrint(Bstr(u"Big title"), -200, &box, 0x11, Bstr(u"bg-color=Navy(128)")));
  };
  print(0);
  const int64_t before = CommittedBytes();
  for (int step = 1; step < 60; ++step) print(step);
  // What a canvas of the whole picture takes under Wine, where Direct2D holds copies of it.
  constexpr int64_t kLargeCanvas = int64_t{3840} * 2160 * 4;
  EXPECT_LT(CommittedBytes() - before, 6 * kLargeCanvas);
}

// Work that brings threads, codecs and the text libraries into play.
void UseBothLibraries(const BuiltModule& module, IQFrames_I& factory, const TempFolder& folder) {
  const TestFrame frame = MakeFrame(factory, ReferencePicture(eQFCC_UYVY, 640, 360));
  StartKeying(module.Create<IVerdiq>(CLSID_Verdiq), frame, 2);
  ComPtr<IUnknown> preview;
  const auto editor = module.Create<IQKey>(CLSID_QKey);
  Require(editor->KeyFrameSet(frame.Get(), nullptr));
  Require(editor->KeyAddPoint(0, 0, nullptr, preview.Put()));

  ComPtr<IQFrame> other;
  Require(frame.qv->QVPrint(Bstr(u"Verdiq"), 20, nullptr, 0, nullptr));
  Require(frame->FrameClone(other.Put(), eQFC_Full, eQFCC_v210));
  Q_VID_PROPS half = frame.VideoProps();
  half.nWidth /= 2;
  Require(frame->FrameConvert(&half, other.Put(), nullptr));
  Require(other->FrameVideoSaveToFile(Bstr(folder / u"picture.png")));
  Require(factory.FramesCreateFromFile(Bstr(folder / u"picture.png"), other.Put(), nullptr));
  // Still under way when the library is let go.
  Require(TestFrame(other).qv->QVOverlay(frame.qv.Get(), nullptr, 0, 0, 1, Bstr(u"async=true"),
                                         nullptr));
}

TEST(Soak, BothLibrariesLeaveTheProcessWheneverTheyAreUnloaded) {
  // Copies, which no other test keeps loaded. The sanitizer is told of their names (main.cpp).
  const TempFolder folder;
  const fs::path module_path = folder.Path() / "unloaded_module.dll";
  const fs::path host_path = folder.Path() / "unloaded_host.dll";
  fs::copy_file(VERDIQ_MODULE_PATH, module_path);
  fs::copy_file(VERDIQ_HOST_PATH, host_path);

  // The system's font and image libraries are kept loaded: what they leave behind is not ours.
  UseBothLibraries(BuiltModule::Shared(), *MakeHostFactory(), folder);

  const auto load_and_unload = [&](int rounds) {
    for (int round = 0; round < rounds; ++round) {
      {
        const BuiltModule module(module_path);
        const SharedLibrary host(host_path);
        const int threads = MeasureUsage().threads;
        UseBothLibraries(module, *MakeHostFactory(host), folder);
        ASSERT_OK(module.CanUnloadNow());
        ASSERT_TRUE(kAnyThreadMayUnload ||
                    Eventually([&] { return MeasureUsage().threads <= threads; }));
      }
      ASSERT_FALSE(SharedLibrary::IsLoaded(module_path));
      ASSERT_TRUE(Eventually([&] { return !SharedLibrary::IsLoaded(host_path); }));
    }
  };
  ExpectLevelAfter(RunLength(100, 5), load_and_unload, /*unloads_per_round=*/2);
}

TEST(Soak, AHostThatReleasesNothingExitsCleanlyAndLeavesNoBuffer) {
  const TempFolder folder;
  for (int round = 0; round < RunLength(100, 3); ++round) {
    ASSERT_EQ(RunProgram(VERDIQ_CARELESS_PATH, {(folder.Path() / "ids").string()}), 0);
    std::istringstream ids(ReadFileText(folder / u"ids"));
    int count = 0;
    for (uint64_t id = 0; ids >> id; ++count) EXPECT_FALSE(SharedBufferExists(id));
    EXPECT_GT(count, 0);
  }
}

}  // namespace
}  // namespace verdiq
