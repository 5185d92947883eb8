// A frame's way through the built module.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <numeric>
#include <span>
#include <string>
#include <thread>
#include <tuple>

#include "platform/event.h"
#include "platform/registry.h"
#include "platform/unicode.h"
#include "server/test_host.h"
#include "support/stub_frame.h"

namespace verdiq {

// Sends frames through keyers from the built module and checks the pixels, time stamps and result
// codes that come back. The fixture writes a number into a frame's start time, because with the
// output thread on a call returns the result of an earlier frame. Several tests take a preview
// from the key object as the reference and compare the keyer's bytes with it on various thread
// counts. The last tests store settings in the user's registry, make keyers and look at what these
// read and wrote back; they share one registry key, so they delete it before and after. PrintTo
// makes such values readable when a comparison fails.
void PrintTo(const RegistryValue& value, std::ostream* out) {
  *out << Utf16ToUtf8(value.name) << '=';
  std::visit(
      [&](const auto& data) {
        // The parameter is a const auto&, so decltype gives a const reference. A comparison with
        // the bare type would not match, and the value would print as unread.
        if constexpr (std::is_same_v<decltype(data), const std::u16string&>) {
          *out << "text:" << Utf16ToUtf8(data);
        } else if constexpr (std::is_same_v<decltype(data), const uint32_t&>) {
          *out << "dword:" << data;
        } else if constexpr (std::is_same_v<decltype(data), const uint64_t&>) {
          *out << "qword:" << data;
        } else {
          *out << "unread";
        }
      },
      value.data);
}

namespace {

// A red subject in the top left quarter of a green screen.
Painter SubjectOn(Rgba screen) {
  // The subject is 32 by 16 pixels whatever the frame's size, so it covers a smaller share of a 96
  // pixel wide frame.
  return [screen](int x, int y) { return x < 32 && y < 16 ? kRed : screen; };
}

class KeyerTest : public HostTest {
 protected:
  TestFrame Numbered(int64_t number) const {
    const TestFrame frame = Paint(SubjectOn(kGreen));
    const Q_TIME time{number, number + 1, {}, eQFF_None};
    // The number can be read from a result because the keyer carries the frame's time over to the
    // keyed frame.
    Require(frame->FrameTimeSet(&time));
    return frame;
  }
  static int64_t NumberOf(const TestFrame& frame) { return frame.Info().time.rtStartTime; }
};

TEST_F(KeyerTest, KeysEveryFormatUprightAndLeavesItsInput) {
  const TestKeyer keyer;
  keyer.SetKey(KeyFor(kGreen));
  for (const eQFCC format : kTwelveFormats) {
    SCOPED_TRACE(FormatName(format));
    const TestFrame input = Paint(SubjectOn(kGreen), 96, 32, format);
    const std::vector<uint8_t> before = input.Picture().bytes;
    const TestFrame keyed = keyer.Keyed(input);
    EXPECT_EQ(keyed.VideoProps().fccType, eQFCC_ARGB32);
    // The two rows at the subject's lower edge share their chroma in 4:2:0.
    const ReferencePicture result = keyed.Picture();
    const auto expected = [&](int x, int y) {
      // For these two rows the result is compared with itself, so they pass with whatever colour
      // they have.
      return y == 15 || y == 16 ? result.At(x, y) : SubjectOn(kClear)(x, y);
    };
    EXPECT_TRUE(result.Shows(expected, 4));
    EXPECT_EQ(input.Picture().bytes, before);
  }
}

// Our own frames are cloned by the keying threads, and a host's by its FrameClone.
TEST_F(KeyerTest, AFrameClonedWhileItIsKeyedEqualsOneClonedFirst) {
  CHROMA_KEY_RAW soft = KeyFor({120, 120, 120});
  soft.arrKeys[0].nSmoothRange = 60;
  soft.arrKeys[0].nCancelPower = 60;
  soft.nEdgesSmooth = 3;
  CHROMA_KEY_RAW spill = soft;
  spill.bColorCancel = 1;
  CHROMA_KEY_RAW unused = soft;
  // With no key in use, the clone must still come out the same on both paths.
  unused.nKeysUsed = 0;

  const TestKeyer keyer;
  const auto expect_equal = [&](const TestFrame& own) {
    ComPtr<IQFrame> first;
    // The stub passes the clone call on to the same frame but is not one of our own, so this takes
    // the host's path. The lambda refers to the caller's frame, which works because this keyer
    // runs without the output thread and is done with the stub when the call returns.
    ASSERT_OK(keyer.Receive(
        StubFrame::Make([&](auto... arguments) { return own->FrameClone(arguments...); }).Get(),
        &first));
    const TestFrame expected = first;
    const TestFrame keyed = keyer.Keyed(own);
    EXPECT_EQ(keyed.Picture().bytes, expected.Picture().bytes);
    const auto facts = [](const FrameBytesInfo& info) {
      // Sizes and counts are compared, since the two clones live at different addresses.
      const Q_VID_PROPS& video = info.props.vidProps;
      return std::tuple(video.fccType, video.nHeight, video.nRowBytes, video.eInterlace,
                        info.video_size, info.audio_samples, info.data_count, info.object_count);
    };
    EXPECT_EQ(facts(keyed.Info()), facts(expected.Info()));
  };
  for (const eQFCC format : kTwelveFormats) {
    // The sign of the height gives the row order. 70 rows do not divide evenly by three threads,
    // and 38 pixels are no whole number of v210's groups of six.
    for (const int height : {-70, 70}) {
      SCOPED_TRACE(testing::Message() << FormatName(format) << ", height " << height);
      ReferencePicture picture(format, 38, height, Ramps(38, 70));
      if (height > 0) picture.props.eInterlace = eQI_Field2First;
      const TestFrame own = MakeFrame(*frames_, picture, u"audio_samples=10");
      // The object, the data below and the audio samples give the counts in facts something to
      // show; without them, losing an attachment would go unnoticed.
      ASSERT_OK(own.qv->QVObjectSet(Bstr(u"object"), frames_.Get()));
      ASSERT_OK(own.qv->QVDataSet(Bstr(u"DATA"), 0, 7));
      for (const char16_t* threads : {u"1", u"3"}) {
        keyer.Set(u"process.threads", threads);
        for (const CHROMA_KEY_RAW& key : {soft, spill, unused}) {
          keyer.SetKey(key);
          expect_equal(own);
        }
      }
    }
  }
}

// Spill weights spread to neighbouring pixels, which other threads key. The key object's preview
// keys on the caller's thread.
TEST_F(KeyerTest, SpillGivesThePreviewsColoursOnEveryThreadCount) {
  const TestKeyer keyer;
  const TestFrame plate = Scene();
  const ComPtr<IQKey> editor = keyer.Edit(plate, u"background=none");
  ComPtr<IUnknown> preview;
  ASSERT_OK(editor->KeyDetect(nullptr, preview.Put()));
  CHROMA_KEY_RAW key{};
  CK_ADJUST adjust{};
  ASSERT_OK(editor->KeyRawGet(&key, &adjust));
  adjust.dblColors = 1;
  // Whole steps of 1 / 255, so that the fractions turn into integers without rounding.
  adjust.colAdjust = {30 / 255.0, 77 / 255.0, -40 / 255.0, -13 / 255.0, 0};

  for (const int mode : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "bColorCancel " << mode);
    key.bColorCancel = 0;
    keyer.SetKey(key);
    // The control picture: if spill removal had no effect, the comparisons further down would pass
    // without testing it.
    const std::vector<uint8_t> plain = keyer.Keyed(plate).Picture().bytes;
    key.bColorCancel = mode;
    ASSERT_OK(editor->KeyRawSet(&key, &adjust));
    // The keyer takes its key from the editor here, so the preview and the keyed frames below come
    // from the same record and adjustments.
    ASSERT_OK(keyer.keyer->KeySet(editor.Get()));
    ASSERT_OK(editor->KeyFrameGet(preview.Put(), nullptr));
    const std::vector<uint8_t> shown = TestFrame(preview).Picture().bytes;
    ASSERT_NE(shown, plain) << "the spill keys change nothing";

    // 3 and 7 threads cut the picture into uneven parts, which moves the borders that the spill
    // weights have to cross.
    for (const int threads : {1, 2, 3, 4, 7, 16}) {
      const std::string count = std::to_string(threads);
      keyer.Set(u"process.threads", std::u16string(count.begin(), count.end()));
      EXPECT_TRUE(keyer.Keyed(plate).Picture().bytes == shown) << threads << " threads";
    }
  }
}

// The keyer smooths the edges of an interlaced frame field by field, whatever the record says, and
// a preview must show that.
TEST_F(KeyerTest, APreviewOfAnInterlacedFrameIsWhatTheKeyerGives) {
  // Odd on both sides: the two fields have 91 and 90 rows, and the last pixel of a row has no
  // partner in a format such as UYVY, which stores pixels in pairs.
  constexpr int kWidth = 321;
  constexpr int kHeight = 181;
  const std::vector<uint32_t> shot = scene::PaintScene(kWidth, kHeight, 0, scene::kBlueScreen);
  const Painter paint = [&](int x, int y) {
    const uint32_t pixel = shot[static_cast<size_t>(y) * kWidth + x];
    // The shifts are applied before the mask, so 0x00102030 gives red 16, green 32 and blue 48.
    return Rgba{static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                static_cast<int>(pixel & 0xFF)};
  };
  const TestKeyer keyer;
  for (const eQFCC format : {eQFCC_ARGB32, eQFCC_RGB24, eQFCC_UYVY, eQFCC_v210}) {
    for (const eQInterlace interlace : {eQI_Field1First, eQI_Field2First}) {
      ReferencePicture picture(format, kWidth, -kHeight, paint);
      picture.props.eInterlace = interlace;
      const TestFrame frame = MakeFrame(*frames_, picture);
      const ComPtr<IQKey> editor = keyer.Edit(frame, u"background=none");
      ASSERT_OK(editor->KeyDetect(Bstr(u"show_blocks=false"), nullptr));
      CHROMA_KEY_RAW key{};
      CK_ADJUST adjust{};
      ASSERT_OK(editor->KeyRawGet(&key, &adjust));
      for (const int spill : {0, 1}) {
        SCOPED_TRACE(testing::Message()
                     << FormatName(format) << ", interlace " << interlace << ", spill " << spill);
        key.bColorCancel = spill;
        // The adjustments go in along with the record, so the two spill settings start from the
        // same detected key.
        ASSERT_OK(editor->KeyRawSet(&key, &adjust));
        ASSERT_OK(keyer.keyer->KeySet(editor.Get()));
        ComPtr<IUnknown> preview;
        ASSERT_OK(editor->KeyFrameGet(preview.Put(), nullptr));
        const ReferencePicture shown = TestFrame(preview).Picture();
        // A picture that was not keyed at all could also match its preview, so the corner of the
        // screen has to be transparent first.
        ASSERT_EQ(shown.At(0, 0).a, 0) << "the screen is not keyed";
        for (const int threads : {1, 2, 3, 16}) {
          const std::string count = std::to_string(threads);
          keyer.Set(u"process.threads", std::u16string(count.begin(), count.end()));
          EXPECT_TRUE(keyer.Keyed(frame).Picture().bytes == shown.bytes) << threads << " threads";
        }
      }
    }
  }
}

TEST_F(KeyerTest, TheOutputThreadHandsEachFrameBackOneCallLater) {
  const TestKeyer keyer(true);
  keyer.SetKey(KeyFor(kGreen));
  // An address that is no object. It is compared but not used, and shows that a call without a
  // result leaves the caller's pointer alone instead of setting it to null.
  IQFrame* const untouched = FromAddress<IQFrame>(8);
  IQFrame* first = untouched;
  EXPECT_RESULT(keyer.plugin->OnMediaReceive(0, nullptr, Numbered(0).Get(), &first), S_FALSE);
  EXPECT_EQ(first, untouched);
  for (int number = 1; number < 4; ++number) {
    const TestFrame keyed = keyer.Keyed(Numbered(number));
    // Calls 1, 2 and 3 return frames 0, 1 and 2, so frame 3 is in flight after the loop.
    EXPECT_EQ(NumberOf(keyed), number - 1);
    EXPECT_TRUE(keyed.Picture().Shows(SubjectOn(kClear), 0));
  }

  // The frame in flight waits out a spell on the caller's thread.
  keyer.Set(u"output.thread", u"false");
  // Frame 4 is keyed within its own call and returned at once, past the waiting frame 3. The call
  // with frame 5 then delivers 3 and leaves 5 in flight.
  EXPECT_EQ(NumberOf(keyer.Keyed(Numbered(4))), 4);
  keyer.Set(u"output.thread", u"true");
  EXPECT_EQ(NumberOf(keyer.Keyed(Numbered(5))), 3);
}

TEST_F(KeyerTest, AFrameThatFindsTheKeyerBusyForASecondIsDropped) {
  // Declared before the keyer and so destroyed after it, because the keyer's thread may be waiting
  // on it. With a manual reset it stays set, and a later clone call would pass straight through.
  Event proceed(Event::Kind::kManualReset);
  const TestKeyer keyer(true);
  const ComPtr<IQFrame> slow =
      StubFrame::Make([&, real = Numbered(1)](IQFrame** clone, eQFrameClone mask, eQFCC format) {
        proceed.Wait();
        return real->FrameClone(clone, mask, format);
      });
  ComPtr<IQFrame> result;
  EXPECT_RESULT(keyer.Receive(slow.Get(), &result), S_FALSE);
  // The output thread still hangs in the clone of frame 1, so this call gives up on frame 2. Frame
  // 3 then brings back 1, and frame 4 brings back 3: number 2 does not appear again.
  EXPECT_RESULT(keyer.Receive(Numbered(2).Get(), &result), S_FALSE);
  proceed.Set();
  EXPECT_EQ(NumberOf(keyer.Keyed(Numbered(3))), 1);
  EXPECT_EQ(NumberOf(keyer.Keyed(Numbered(4))), 3);
}

TEST_F(KeyerTest, TwoHostThreadsAndASwitchingPathGetEachResultOnce) {
  constexpr int kFrames = 120;
  const TestKeyer keyer(true);
  keyer.SetKey(KeyFor(kGreen));
  std::mutex mutex;
  std::vector<int64_t> received;
  const auto feed = [&](int first) {
    for (int number = first; number < kFrames; number += 2) {
      // Both threads change the settings of one keyer, so a frame may take the path that the other
      // thread has just chosen. 3 and 5 have no common factor, so the combinations vary along the
      // way.
      keyer.Set(u"output.thread", number % 3 ? u"true" : u"false");
      keyer.Set(u"process.threads", number % 5 ? u"2" : u"3");
      ComPtr<IQFrame> result;
      // A call without a result is no loss here: its frame is in flight and comes out of a later
      // call.
      if (keyer.Receive(Numbered(number).Get(), &result) != S_OK) continue;
      EXPECT_TRUE(TestFrame(result).Picture().Shows(SubjectOn(kClear), 0));
      // Only the list is guarded. The calls to the keyer stay outside the lock so that they can
      // overlap.
      const std::lock_guard guard(mutex);
      received.push_back(NumberOf(result));
    }
  };
  std::thread other(feed, 1);
  feed(0);
  other.join();
  keyer.Set(u"output.thread", u"true");
  // One frame is still in flight after both threads have ended, and this extra call fetches it.
  // Frame 120 stays behind in its place, so the list must hold exactly 0 to 119.
  received.push_back(NumberOf(keyer.Keyed(Numbered(kFrames))));

  std::vector<int64_t> sent(kFrames);
  std::iota(sent.begin(), sent.end(), 0);
  // The two threads store their results in no fixed order; a lost or doubled frame still shows
  // after sorting.
  std::sort(received.begin(), received.end());
  EXPECT_EQ(received, sent);
}

TEST_F(KeyerTest, TypesThatDoNotKeyPassTheFrameOrNothing) {
  const TestKeyer keyer;
  const Painter translucent = Solid({200, 100, 50, 128});
  const TestFrame input = Paint(translucent);
  CHROMA_KEY_RAW key = KeyFor(kGreen);
  for (const eCK_Type type : {eCKT_Alpha, eCKT_Auto}) {
    key.eType = type;
    keyer.SetKey(key);
    const TestFrame copy = keyer.Keyed(input);
    // The frame is passed on as a copy: it has other memory but the same pixels, including the
    // alpha of 128.
    EXPECT_NE(copy.Pixels(), input.Pixels());
    EXPECT_TRUE(copy.Picture().Shows(translucent, 0));
  }
  key.eType = eCKT_None;
  keyer.SetKey(key);
  ComPtr<IQFrame> result;
  EXPECT_RESULT(keyer.Receive(input.Get(), &result), S_FALSE);
  EXPECT_FALSE(result);
}

TEST_F(KeyerTest, BordersGoOutUnkeyed) {
  struct Case {
    const char16_t* borders;
    RECT keyed;
  };
  const TestKeyer keyer;
  keyer.SetKey(KeyFor(kGreen));
  // The order is left, top, right, bottom, and missing values repeat the last one given. Left and
  // right are rounded up to a multiple of 8: 10 becomes 16, and the 5 in "8,2,5" becomes 8 on the
  // right but stays 5 at the bottom, which gives 64 - 8 = 56 and 32 - 5 = 27. Text that is no
  // number and a negative value both give no border; the smallest int has no positive counterpart.
  for (const Case& c : {Case{u"10", {16, 10, 48, 22}}, Case{u"8,2,5", {8, 2, 56, 27}},
                        Case{u"0 3 1 0", {0, 3, 56, 32}}, Case{u"a", {0, 0, 64, 32}},
                        Case{u"-2147483648", {0, 0, 64, 32}}}) {
    keyer.Set(u"keying.borders", c.borders);
    const auto expected = [&](int x, int y) {
      const RECT& r = c.keyed;
      return x >= r.left && x < r.right && y >= r.top && y < r.bottom ? kClear : kGreen;
    };
    // The top border has to stay at the top of the picture in both row orders.
    for (const int height : {-32, 32}) {
      EXPECT_TRUE(keyer.Keyed(Paint(Solid(kGreen), 64, height)).Picture().Shows(expected, 0))
          << "left " << c.keyed.left << ", height " << height;
    }
  }
}

TEST_F(KeyerTest, BadInputGetsItsCodeAndTheKeyerGoesOn) {
  const TestKeyer keyer;
  keyer.SetKey(KeyFor(kGreen));
  ComPtr<IQFrame> result;
  EXPECT_RESULT(keyer.Receive(nullptr, &result), E_INVALIDARG);
  EXPECT_RESULT(keyer.plugin->OnMediaReceive(0, nullptr, Numbered(0).Get(), nullptr), E_INVALIDARG);
  // COM interfaces share their first three methods, so the keyer can ask this object for a frame
  // interface and get a refusal. Calling a frame method on it without asking would go wrong.
  EXPECT_RESULT(keyer.Receive(reinterpret_cast<IQFrame*>(keyer.props.Get()), &result),
                E_NOINTERFACE);
  EXPECT_RESULT(keyer.Receive(StubFrame::Make().Get(), &result), StubFrame::kFailure);
  EXPECT_RESULT(keyer.Receive(MakeEmptyFrame(*frames_).Get(), &result), kInvalidMedia);

  // On the output thread a failure shows as a missing result.
  keyer.Set(u"output.thread", u"true");
  EXPECT_RESULT(keyer.Receive(StubFrame::Make().Get(), &result), S_FALSE);
  // This call would have delivered the stub's frame, whose clone failed, so it has nothing to
  // return. Frame 1 is now in flight and comes out of the next call.
  EXPECT_RESULT(keyer.Receive(Numbered(1).Get(), &result), S_FALSE);
  EXPECT_EQ(NumberOf(keyer.Keyed(Numbered(2))), 1);
}

TEST_F(KeyerTest, ProcessAlwaysGivesAFrame) {
  const TestKeyer keyer(true);
  const auto process = Query<IQVProcess>(keyer.keyer);
  const TestFrame first = Numbered(1);
  ComPtr<IQVFrame> result;
  EXPECT_RESULT(process->Process(first.Get(), result.Put(), nullptr), S_FALSE);
  // While there is no keyed frame yet, the caller gets its own input back, and S_FALSE tells the
  // two cases apart.
  EXPECT_EQ(result, first.qv);
  EXPECT_RESULT(process->Process(nullptr, result.Put(), nullptr), E_NOINTERFACE);
  EXPECT_RESULT(process->Process(first.Get(), nullptr, nullptr), E_POINTER);
  EXPECT_OK(process->Process(Numbered(2).Get(), result.Put(), nullptr));
  // The two refused calls did not use up the frame in flight, so frame 1 is still delivered.
  EXPECT_EQ(NumberOf(result), 1);
}

constexpr std::u16string_view kSettingsKey = u"Software\\Vantrel\\Tesmora\\Verdiq";

using RegistryValues = std::vector<RegistryValue>;

// Stores `values` as the only settings, and reads "detect.blocks" from a keyer made after that.
// The keyer has written its settings back when this returns.
std::u16string BlocksOfAKeyerAfterStoring(std::span<const RegistryValue> values) {
  DeleteRegistryKey(Hive::kCurrentUser, kSettingsKey);
  EXPECT_OK(WriteRegistryKey(Hive::kCurrentUser, kSettingsKey, values));
  const TestKeyer keyer;
  ComPtr<IQProps> alias;
  Bstr blocks;
  // Without the interface the string stays empty, and the caller's comparison fails.
  if (SUCCEEDED(keyer.keyer->QueryInterface(IID_IQPropsAlias, alias.PutVoid()))) {
    EXPECT_OK(alias->PropsGet(Bstr(u"detect.blocks"), blocks.Put()));
  }
  return std::u16string(blocks.View());
}

TEST_F(KeyerTest, StoredSettingsWinAndTheOthersAreWrittenBack) {
  const RegistryValue stored[] = {{u"detect.blocks", uint32_t{20}}};
  EXPECT_EQ(BlocksOfAKeyerAfterStoring(stored), u"20");
  uint32_t threads = 0;
  EXPECT_OK(RegQueryDword(Hive::kCurrentUser, kSettingsKey, u"process.threads", &threads));
  // The default of 2 was not stored before, so it can only have come from the keyer's writing
  // back.
  EXPECT_EQ(threads, 2u);
  DeleteRegistryKey(Hive::kCurrentUser, kSettingsKey);
}

RegistryValues SortedByName(RegistryValues values) {
  // Sorted on both sides, so the order in which the registry lists its values does not matter.
  std::ranges::sort(values, {}, &RegistryValue::name);
  return values;
}

TEST_F(KeyerTest, StoredSettingsKeepTheirTypesAndOnlyMissingDefaultsAreAdded) {
  // Each value sits where a careless rewrite would show: a qword 5 would fit a dword, 1 << 32 is
  // one past the largest dword, 1 << 63 is beyond a signed 64-bit number, and "12" is text that
  // looks like a number. Background differs from the setting's name only in case, so it counts as
  // present.
  const RegistryValues stored = {
      {u"big", UINT64_MAX},       {u"five", uint64_t{5}},         {u"wide", uint64_t{1} << 32},
      {u"twelve", u"12"},         {u"huge", uint64_t{1} << 63},   {u"detect.key_diff", uint64_t{1}},
      {u"process.threads", u"3"}, {u"detect.blocks", UINT32_MAX}, {u"Background", u"red"}};
  DeleteRegistryKey(Hive::kCurrentUser, kSettingsKey);
  ASSERT_OK(WriteRegistryKey(Hive::kCurrentUser, kSettingsKey, stored));
  { const TestKeyer keyer; }
  RegistryValues expected = stored;
  // The four settings that the stored values do not name. Everything else must come back with its
  // type unchanged.
  expected.insert(expected.end(), {{u"detect.threshold", uint32_t{16}},
                                   {u"detect.max_keys", uint32_t{1}},
                                   {u"output.thread", u"true"},
                                   {u"keying.borders", u""}});
  RegistryValues values;
  ASSERT_OK(ReadRegistryKey(Hive::kCurrentUser, kSettingsKey, &values));
  EXPECT_EQ(SortedByName(values), SortedByName(expected));
  DeleteRegistryKey(Hive::kCurrentUser, kSettingsKey);
}

TEST_F(KeyerTest, ASettingChangedWhileKeyersAreMadeKeepsItsChange) {
  constexpr uint32_t kEdits = 200;
  constexpr int kMakers = 4;
  DeleteRegistryKey(Hive::kCurrentUser, kSettingsKey);
  { const TestKeyer first; }
  std::atomic<bool> done = false;
  std::vector<std::thread> makers;
  // These threads keep making keyers, and each new keyer reads the settings and adds missing ones.
  // A keyer that wrote back what it had read could overwrite an edit made in between.
  for (int maker = 0; maker < kMakers; ++maker) {
    makers.emplace_back([&] {
      while (!done) BuiltModule::Shared().Create<IQProps>(CLSID_Verdiq);
    });
  }
  uint32_t reverted = 0;
  for (uint32_t edit = 1; edit <= kEdits; ++edit) {
    const RegistryValue value[] = {{u"process.threads", edit}};
    // The checks up to the joins are EXPECT and not ASSERT: an early return would destroy joinable
    // threads, and that ends the whole process.
    EXPECT_OK(WriteRegistryKey(Hive::kCurrentUser, kSettingsKey, value));
    // Gives the other threads time to write between the edit and the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    uint32_t threads = 0;
    EXPECT_OK(RegQueryDword(Hive::kCurrentUser, kSettingsKey, u"process.threads", &threads));
    reverted += threads != edit;
  }
  done = true;
  for (std::thread& maker : makers) maker.join();
  uint32_t threads = 0;
  EXPECT_OK(RegQueryDword(Hive::kCurrentUser, kSettingsKey, u"process.threads", &threads));
  // Checked again after the joins, when no keyer can still be writing.
  EXPECT_EQ(threads, kEdits);
  EXPECT_EQ(reverted, 0u);
  DeleteRegistryKey(Hive::kCurrentUser, kSettingsKey);
}

TEST_F(KeyerTest, ASettingWithATooLongNameIsPassedOver) {
  // The long name comes before detect.blocks in the list and in the alphabet, so a reader that
  // gave up at it would be likely to miss the 20.
  const RegistryValue stored[] = {{std::u16string(600, u'a'), u"1"},
                                  {u"detect.blocks", uint32_t{20}}};
  EXPECT_EQ(BlocksOfAKeyerAfterStoring(stored), u"20");
  DeleteRegistryKey(Hive::kCurrentUser, kSettingsKey);
}

}  // namespace
}  // namespace verdiq
