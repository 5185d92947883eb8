/*
 * Defines the timed work as a list of names, preparations and targets. A preparation does the
 * costly setup, such as painting frames or making a keyer, and returns a step that holds what it
 * needs and is then called with a take's index. Registration prepares the work in its first round
 * and times none of that. Steps may refer to the studio's frames, so the studio must outlive them.
 */
#include "workloads.h"

#include <benchmark/benchmark.h>

#include <cstring>

#include "scene_keys.h"

namespace verdiq::bench {
namespace {

// Into a frame's buffer, as a clone's copy is.
Step Copy(Studio& studio) {
  const Takes& takes = studio.Scene();
  return [&takes, target = Cloned(*takes[0], eQFCC_ARGB32)](int take) {
    std::memcpy(PixelsOf(*target), PixelsOf(*takes[take]), size_t{4} * 1920 * 1080);
    // Makes the compiler treat the copied bytes as read, so that it can't drop the copy.
    benchmark::ClobberMemory();
  };
}

auto Key(eQFCC format, const CHROMA_KEY_RAW& key, int height = 1080, int threads = 1) {
  // Holds a copy of the key, which for some callers is a temporary, as the keyer is made only when
  // the work is prepared.
  return [=](Studio& studio) -> Step {
    return [&takes = studio.Scene(format, height), keyer = MakeKeyer(key, threads)](int take) {
      Keyed(*keyer, *takes[take]);
    };
  };
}

auto Clone(eQFCC from, eQFCC to) {
  return [=](Studio& studio) -> Step {
    return [&takes = studio.Scene(from), to](int take) { Cloned(*takes[take], to); };
  };
}

auto Convert(int width, int height, const char16_t* options) {
  return [=](Studio& studio) -> Step {
    // The options become a Bstr once, outside the timing; until then the bare pointer must stay
    // valid, as a literal does.
    return [=, &takes = studio.Scene(), props = Bstr(options)](int take) {
      const Q_VID_PROPS target = VideoProps(eQFCC_ARGB32, width, height);
      ComPtr<IQFrame> converted;
      Require(takes[take]->FrameConvert(&target, converted.Put(), props));
    };
  };
}

// The keyed subject over one background.
Step Overlay(Studio& studio) {
  const auto keyer = MakeKeyer(SceneKey(eCKT_HLS), 1);
  Takes subjects;
  // Keyed beforehand, so that the step times the overlay alone.
  for (const auto& take : studio.Scene()) subjects.push_back(Keyed(*keyer, *take));
  // The background is a clone, as the studio's takes are shared with other work. Steps draw over
  // one another on it, without a reset.
  return [subjects, background = Cloned(*studio.Scene()[0], eQFCC_ARGB32)](int take) {
    Require(background->FrameOverlay(subjects[take].Get(), 0, 0, 1.0, nullptr));
  };
}

ComPtr<IQKey> KeyObject(Studio& studio) {
  ComPtr<IQKey> key;
  Require(MakeKeyer(SceneKey(eCKT_HLS), 1)->KeyGet(studio.Scene()[0].Get(), key.Put(), nullptr));
  return key;
}

// On a new sample each time, so that its conversion to the colour model counts too.
Step Detect(Studio& studio) {
  const ComPtr<IQKey> key = KeyObject(studio);
  ComPtr<IUnknown> background;
  // Fetched once and handed back with each new sample, so that only the sample changes between
  // steps.
  Require(key->KeyFrameGet(nullptr, background.Put()));
  return [&takes = studio.Scene(), key, background](int take) {
    Require(key->KeyFrameSet(takes[take].Get(), background.Get()));
    ComPtr<IUnknown> preview;
    Require(key->KeyDetect(Bstr(u"show_blocks=false"), preview.Put()));
  };
}

Step Adjust(Studio& studio) {
  return [key = KeyObject(studio)](int take) {
    ComPtr<IUnknown> preview;
    // Runs from 0.1 to 0.128, so that each step sets a value other than the last one's, even when
    // a round goes from take 7 back to 0 or 6.
    Require(key->KeyAdjustSet(eCKA_Transparent, 0.1 + 0.004 * take, preview.Put()));
  };
}

}  // namespace

// Names must differ, since times are gathered and looked up by them. The rows of the table's first
// section follow this order.
std::vector<Workload> Workloads() {
  const CHROMA_KEY_RAW hls = SceneKey(eCKT_HLS);
  const CHROMA_KEY_RAW hls_with_spill = SceneKeyWithSpill(eCKT_HLS);
  return {
      {kCopy, Copy},
      {"key ARGB32, one RGB key", Key(eQFCC_ARGB32, SceneKey(eCKT_RGB)), 7},
      {"key ARGB32, one RGB key, no flat matte", Key(eQFCC_ARGB32, AllRampKey(eCKT_RGB)), 7},
      {kOneKey, Key(eQFCC_ARGB32, hls), 11},
      {"key ARGB32, one HLS key, no flat matte", Key(eQFCC_ARGB32, AllRampKey(eCKT_HLS)), 11},
      {"key UYVY, one HLS key", Key(eQFCC_UYVY, hls), 12},
      {"key ARGB32, one HLS key with spill", Key(eQFCC_ARGB32, hls_with_spill), 22},
      {kSixteenKeys, Key(eQFCC_ARGB32, SixteenSceneKeys(eCKT_HLS))},
      {kUhdOneThread, Key(eQFCC_ARGB32, hls, 2160)},
      {kUhdEightThreads, Key(eQFCC_ARGB32, hls, 2160, 8)},
      {kUhdSpillOneThread, Key(eQFCC_ARGB32, hls_with_spill, 2160)},
      {kUhdSpillEightThreads, Key(eQFCC_ARGB32, hls_with_spill, 2160, 8)},
      {"clone UYVY to ARGB32", Clone(eQFCC_UYVY, eQFCC_ARGB32), 1.5},
      {"clone HDYC to ARGB32", Clone(eQFCC_HDYC, eQFCC_ARGB32), 1.5},
      {"clone ARGB32 to UYVY", Clone(eQFCC_ARGB32, eQFCC_UYVY), 2},
      {"clone NV12 to ARGB32", Clone(eQFCC_NV12, eQFCC_ARGB32), 3},
      {"clone I420 to ARGB32", Clone(eQFCC_I420, eQFCC_ARGB32), 3},
      {"clone v210 to ARGB32", Clone(eQFCC_v210, eQFCC_ARGB32), 3},
      {"scale ARGB32 to 720p, linear", Convert(1280, 720, u"scaling_quality=2"), 4},
      {"overlay ARGB32 on ARGB32", Overlay, 2},
      {"quarter turn of ARGB32", Convert(1080, 1920, u"rotate=right"), 5.5},
      {"KeyDetect with its preview", Detect, 60},
      {"KeyAdjustSet with its preview", Adjust, 20},
  };
}

}  // namespace verdiq::bench
