/*
 * Draws overlays with the async option and checks what callers can count on while the work is
 * still running. The first two tests read the target right after or during the draws, so a read
 * has to give the result of whole overlays in call order. The last two give up their references
 * instead and poll with Eventually, because by then no frame is left to read from.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/auto_obj_base.h"
#include "overlay_frames.h"
#include "support/shared_library.h"

namespace verdiq {
namespace {

constexpr std::u16string_view kAsync = u"async=true";
constexpr Rgba kInk = {210, 60, 30};

// For what ends on another thread with nothing to wait on.
template <class Condition>
bool Eventually(Condition condition) {
  // Gives up after 20000 sleeps of 1 ms, so a condition that stays false fails the test after 20
  // seconds or more instead of hanging it.
  for (int i = 0; i < 20000 && !condition(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

using AsyncOverlay = OverlayFrames;

TEST_F(AsyncOverlay, OverlaysLandInTheOrderOfTheirCalls) {
  const TestFrame target = Make(eQFCC_UYVY, 320, 90);
  for (int i = 0; i < 20; ++i) {
    ASSERT_OK(Draw(target, Make(eQFCC_ARGB32, 320, 90, Solid({0, 9, i})), 0, 0, 1, {}, kAsync));
  }
  ASSERT_OK(Draw(target, Make(eQFCC_ARGB32, 320, 90, Solid(kInk)), 0, 0, 1, {}, kAsync));
  EXPECT_TRUE(target.Picture().Shows(Solid(kInk), 3));
}

TEST_F(AsyncOverlay, ReadersSeeWholeOverlaysOnly) {
  const TestFrame target = Make(eQFCC_RGB32, 64, 32);
  std::atomic<int> writers = 2;
  const auto write = [&](Rgba color) {
    const TestFrame overlay = Make(eQFCC_RGB32, 64, 32, Solid(color));
    // EXPECT and not ASSERT: a failed ASSERT would return before the decrement below, and the
    // readers would loop forever.
    for (int i = 0; i < 100; ++i) EXPECT_OK(Draw(target, overlay, 0, 0, 1, {}, kAsync));
    --writers;
  };
  const auto read = [&](eQFCC format) {
    while (writers > 0) {
      ComPtr<IQVFrame> copy;
      ASSERT_OK(target.qv->QVClone(copy.Put(), eQFC_Video, format));
      const ReferencePicture picture = TestFrame(copy).Picture();
      // Which colour a copy holds depends on timing, so its first pixel sets the colour that the
      // rest must match.
      ASSERT_TRUE(picture.Shows(Solid(picture.At(0, 0)), 0));
    }
  };
  std::thread threads[] = {std::thread(write, kInk), std::thread(write, Rgba{1, 2, 3}),
                           std::thread(read, eQFCC_Default), std::thread(read, eQFCC_RGB24)};
  for (std::thread& thread : threads) thread.join();
}

TEST_F(AsyncOverlay, TheWorkKeepsItsFramesAndThenLetsThemGo) {
  struct Owner : AutoObjBase {
    explicit Owner(std::atomic<bool>& flag) : released(flag) {}
    ~Owner() override { released = true; }
    std::atomic<bool>& released;
  };
  ReferencePicture picture(eQFCC_RGB32, 640, 360, Solid(kBackdrop));
  std::atomic<bool> released = false;
  {
    ComPtr<IQVFrame> target;
    Require(Query<IQVFactory>(factory_)->QVCreateFromBuffer(
        &picture.props, static_cast<int32_t>(picture.bytes.size()), ToAddress(picture.bytes.data()),
        new Owner(released), target.Put()));
    ASSERT_OK(Draw(target, Make(eQFCC_RGB24, 640, 360, Solid(kInk)), 0, 0, 1, {}, kAsync));
  }
  // The wait must come before the look at the picture: target is already gone, and the owner's
  // release is the only sign that the worker has stopped writing to these bytes.
  ASSERT_TRUE(Eventually([&] { return released.load(); }));
  EXPECT_TRUE(picture.Shows(Solid(kInk), 0));
}

// Once only: ThreadSanitizer does not see the loader's lock, and would take a second load for a
// race with the worker that unloaded the first.
TEST_F(AsyncOverlay, TheLibraryMayBeUnloadedWhileItWorks) {
  {
    // Declared first and so destroyed last: the frames and the factory are released before the
    // library handle, while the overlay may still be running.
    const SharedLibrary library(VERDIQ_HOST_PATH);
    ComPtr<IQFrames_I> factory;
    Require(library.Find<HRESULT(IQFrames_I**)>("CreateFrameFactory")(factory.Put()));
    const TestFrame target = MakeFrame(*factory, ReferencePicture(eQFCC_UYVY, 1280, 720));
    const TestFrame overlay = MakeFrame(*factory, ReferencePicture(eQFCC_ARGB32, 1280, 720));
    ASSERT_OK(Draw(target, overlay, 0, 0, 1, {}, kAsync));
  }
  ASSERT_TRUE(Eventually([] { return !SharedLibrary::IsLoaded(VERDIQ_HOST_PATH); }));
}

}  // namespace
}  // namespace verdiq
