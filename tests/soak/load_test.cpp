// Keyers at work while everything that a host may change is changed from other threads.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <list>
#include <optional>
#include <random>
#include <thread>

#include "platform/thread.h"
#include "platform/unicode.h"
#include "server/test_host.h"
#include "soak/soak.h"

namespace verdiq {
namespace {

using namespace std::chrono_literals;

// Pictures are four upright stripes. Key n clears stripe n with its first range and the stripe
// after it with its second, so a frame shows which key each of its rows was keyed with.
constexpr int kStripes = 4;
constexpr Rgba kStripeColors[kStripes] = {kRed, kGreen, {50, 60, 200}, {200, 200, 50}};

CHROMA_KEY_RAW StripeKey(int number) {
  CHROMA_KEY_RAW key = KeyFor(kStripeColors[number]);
  key.nKeysUsed = 2;
  key.arrKeys[1] = KeyFor(kStripeColors[(number + 1) % kStripes]).arrKeys[0];
  // The edge pass and spill suppression each share a frame out among the threads in their own way.
  key.nEdgesSmooth = number % 2 * 3;
  key.bColorCancel = number / 2;
  key.arrKeys[0].nCancelRange = key.arrKeys[0].nCancelPower = 10;
  return key;
}

// A digit for each stripe: 0 clear, 1 opaque. The edge pass takes a little off even a flat matte.
std::string MatteOfRow(const uint8_t* row, int width) {
  std::string matte;
  for (int stripe = 0; stripe < kStripes; ++stripe) {
    const uint8_t alpha = row[(2 * stripe + 1) * width / (2 * kStripes) * 4 + 3];
    matte += alpha == 0 ? '0' : alpha > 250 ? '1' : '?';
  }
  return matte;
}

testing::AssertionResult IsKeyedWithOneKey(const TestFrame& frame) {
  const Q_VID_PROPS props = frame.VideoProps();
  const uint8_t* pixels = frame.Pixels();
  const std::string first = MatteOfRow(pixels, props.nWidth);
  if (std::string_view("0011001").find(first) == std::string_view::npos) {
    return testing::AssertionFailure() << "no key gives " << first;
  }
  for (int y = 1; y < std::abs(props.nHeight); ++y) {
    if (const std::string matte = MatteOfRow(pixels + y * props.nRowBytes, props.nWidth);
        matte != first) {
      return testing::AssertionFailure() << "row 0 has " << first << ", row " << y << " " << matte;
    }
  }
  return testing::AssertionSuccess();
}

std::vector<ReferencePicture> PaintSources() {
  std::vector<ReferencePicture> sources;
  const auto add = [&](eQFCC format, int width, int height) {
    sources.emplace_back(format, width, height,
                         [=](int x, int) { return kStripeColors[x * kStripes / width]; });
    if (sources.size() % 3 == 0) sources.back().props.eInterlace = eQI_Field1First;
  };
  for (const eQFCC format : kTwelveFormats) {
    add(format, 144, 12);
    add(format, 192, 108);
    add(format, RunLength(720, 240), RunLength(576, 136));
  }
  add(eQFCC_ARGB32, 161, -91);
  add(eQFCC_ARGB32, RunLength(1280, 320), -RunLength(720, 180));
  add(eQFCC_HDYC, RunLength(1920, 480), RunLength(1080, 270));
  return sources;
}

struct Tally {
  std::atomic<int> direct = 0;
  std::atomic<int> threaded = 0;
  std::atomic<int> dropped = 0;
  std::atomic<int> changes = 0;
  std::atomic<int> edits = 0;
};

// One keyer, and the three jobs that a host's threads do with it.
class Channel {
 public:
  Channel(IQFrames_I& factory, const std::vector<ReferencePicture>& sources, Tally& tally)
      : factory_(factory), sources_(sources), tally_(tally) {
    keyer_.SetKey(StripeKey(0));
  }

  void Feed(int frames, std::minstd_rand random) {
    for (int i = 0; i < frames && !testing::Test::HasFailure(); ++i) {
      Send(sources_[random() % sources_.size()]);
    }
  }

  // Fetches the last frame that went the threaded way, when nobody else changes the keyer.
  void Drain() {
    keyer_.Set(u"output.thread", u"true");
    for (const auto last = in_flight_; last && in_flight_ == last;) {
      ASSERT_NO_FATAL_FAILURE(Send(sources_.front()));
    }
  }

  void ChangeSomething(std::minstd_rand& random) {
    const auto number = [&](int low, int high) {
      return Utf8ToUtf16(std::to_string(low + random() % (high - low + 1)));
    };
    switch (random() % 8) {
      case 0:
        keyer_.Set(u"process.threads", number(1, 16));
        break;
      case 1:
        keyer_.Set(u"output.thread", number(0, 1));
        break;
      case 2:
        keyer_.Set(u"keying.borders", number(0, 8) + u" 0");
        break;
      case 3:
        keyer_.Set(u"detect.blocks", number(4, 48));
        break;
      case 4:
        keyer_.Load(keyer_.Save());
        break;
      default:
        keyer_.SetKey(StripeKey(random() % kStripes));
    }
    ++tally_.changes;
  }

  // Works on a key object for a while, and goes back to a stripe key before the keyer takes it.
  // False when the keyer has had no frame to edit yet.
  bool EditKey(std::minstd_rand& random) {
    ComPtr<IQKey> editor;
    const HRESULT opened = keyer_.keyer->KeyGet(nullptr, editor.Put(), nullptr);
    if (opened == kNoFrame) return false;
    EXPECT_OK(opened);
    if (SUCCEEDED(opened)) EditWith(editor.Get(), random);
    return true;
  }

 private:
  void EditWith(IQKey* editor, std::minstd_rand& random) {
    ComPtr<IUnknown> preview;
    const CHROMA_KEY_RAW key = StripeKey(random() % kStripes);
    ASSERT_OK(editor->KeyRawSet(&key, nullptr));
    ASSERT_OK(editor->KeyDetect(nullptr, preview.Put()));
    ASSERT_TRUE(SUCCEEDED(editor->KeyAddPoint(random() % 200, 5, nullptr, preview.Put())));
    ASSERT_OK(editor->KeyAdjustSet(eCKA_Power, 0.5, preview.Put()));
    ASSERT_OK(editor->KeyReset(preview.Put()));
    ASSERT_OK(editor->KeyRawSet(&key, nullptr));
    ASSERT_OK(keyer_.keyer->KeySet(editor));
    ++tally_.edits;
  }

  // Whichever path a call takes, it gives its own frame or the last one that went the threaded
  // way. So each path keeps its order, and no frame is lost or comes out twice.
  void Send(const ReferencePicture& picture) {
    const TestFrame frame = MakeFrame(factory_, picture);
    Q_TIME time = {};
    const int64_t number = time.rtStartTime = ++frames_sent_;
    ASSERT_OK(frame->FrameTimeSet(&time));

    ComPtr<IQFrame> keyed;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(SUCCEEDED(keyer_.Receive(frame.Get(), &keyed)));
    if (!keyed && !in_flight_) {
      in_flight_ = number;
    } else if (!keyed) {
      // Only a machine too busy to key a frame within a second may drop the next.
      ASSERT_GE(std::chrono::steady_clock::now() - start, 950ms) << "lost frame " << *in_flight_;
      ++tally_.dropped;
    } else {
      ASSERT_TRUE(IsKeyedWithOneKey(keyed));
      ASSERT_OK(keyed->FrameTimeGet(&time));
      const bool direct = time.rtStartTime == number;
      ASSERT_TRUE(direct || time.rtStartTime == std::exchange(in_flight_, number));
      ++(direct ? tally_.direct : tally_.threaded);
    }
  }

  IQFrames_I& factory_;
  const std::vector<ReferencePicture>& sources_;
  Tally& tally_;
  const TestKeyer keyer_{/*threaded=*/true};
  int64_t frames_sent_ = 0;
  std::optional<int64_t> in_flight_;
};

std::jthread StartHostThread(auto work) {
  return std::jthread([work](std::stop_token stop) mutable {
    const ComApartment apartment;
    work(stop);
  });
}

void RunChannels(int frames, const std::vector<ReferencePicture>& sources, Tally& tally) {
  constexpr unsigned kKeyers = 4;
  const ComPtr<IQFrames_I> factory = MakeHostFactory();
  std::list<Channel> channels;
  std::vector<std::jthread> meddlers;
  std::vector<std::jthread> feeders;
  for (unsigned seed = 1; seed <= kKeyers; ++seed) {
    Channel* channel = &channels.emplace_back(*factory, sources, tally);
    meddlers.push_back(StartHostThread([=](std::stop_token stop) {
      for (std::minstd_rand random(seed); !stop.stop_requested();) {
        channel->ChangeSomething(random);
        std::this_thread::sleep_for(10ms);
      }
    }));
    // The first edit comes with the first frame, so that even a short run uses key objects, and
    // with them every pool that the rest of the run fills.
    meddlers.push_back(StartHostThread([=](std::stop_token stop) {
      for (std::minstd_rand random(seed); !stop.stop_requested();) {
        std::this_thread::sleep_for(channel->EditKey(random) ? 200ms : 1ms);
      }
    }));
    feeders.push_back(
        StartHostThread([=](std::stop_token) { channel->Feed(frames, std::minstd_rand(seed)); }));
  }
  feeders.clear();
  meddlers.clear();
  for (Channel& channel : channels) channel.Drain();
}

TEST(Soak, FourKeyersKeyEachFrameOnceInOrderAndWithOneKey) {
#ifdef _WIN32
  // Wine loses two registry handles whenever COM looks for a class in vain.
  DWORD registration = 0;
  ASSERT_OK(CoRegisterClassObject(CLSID_QKey, BuiltModule::Shared().Factory(CLSID_QKey).Get(),
                                  CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &registration));
#endif
  const std::vector<ReferencePicture> sources = PaintSources();
  ExpectLevelAfter(RunLength(10'000, 100), [&](int frames) {
    Tally tally;
    RunChannels(frames, sources, tally);
    std::printf("%4d frames each: %d keyed in the call, %d threaded, %d dropped; ", frames,
                tally.direct.load(), tally.threaded.load(), tally.dropped.load());
    std::printf("%d changes, %d key objects\n", tally.changes.load(), tally.edits.load());
  });
}

TEST(Soak, AFullHdKeyerStaysSmallAndSettlesAtAnyThreadCount) {
  constexpr int64_t kMostBytes = 24'000'000;
  const ComPtr<IQFrames_I> factory = MakeHostFactory();
  const TestFrame frame = MakeFrame(*factory, ReferencePicture(eQFCC_UYVY, 1920, 1080));
  for (int threads = 1; threads <= 16; threads += RunLength(1, 15)) {
    const ProcessUsage before = MeasureUsage();
    const TestKeyer keyer;
    keyer.Set(u"process.threads", Utf8ToUtf16(std::to_string(threads)));
    const auto use_keys = [&](int count) {
      for (int i = 1; i <= count; ++i) {
        keyer.SetKey(StripeKey(i % kStripes));
        keyer.Keyed(frame);
      }
      return MeasureUsage();
    };
    const ProcessUsage early = use_keys(kStripes);
    const ProcessUsage late = use_keys(RunLength(40, 1));
    // Its large blocks are not on the heap, but they are resident.
    const int64_t held =
        std::max(late.heap_bytes - before.heap_bytes,
                 kResidentTellsUse ? late.resident_bytes - before.resident_bytes : 0);
    std::printf("%2d threads: the keyer holds %d KiB\n", threads, static_cast<int>(held >> 10));
    EXPECT_LE(held, kMostBytes);
    EXPECT_EQ(late.threads, early.threads);
    EXPECT_EQ(late.shared_buffers, early.shared_buffers);
  }
}

}  // namespace
}  // namespace verdiq
