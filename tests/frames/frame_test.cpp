/*
 * Exercises a frame through two families of calls, those behind frame_-> and those behind qv_, and
 * through the sample-buffer interfaces queried from the same object. What one family writes is
 * mostly read back through the other or through helpers such as ItemOf and AudioOf, so the tests
 * show that both work on the same state. GoogleTest builds the fixture anew for each test, so
 * every test starts with its own factory and a 4 x 4 ARGB32 picture of 64 bytes. Most tests depend
 * on the order of their calls, because each step starts from what the last one left.
 */
#include "frame_doubles.h"
#include "support/system.h"

namespace verdiq {
namespace {

using namespace std::string_literals;

class Frame : public testing::Test {
 protected:
  // Asking for FourCC 0 gives all items as one blob: per item a 4-byte name, a 4-byte
  // little-endian size and then the data.
  std::string PackedItems() {
    int32_t size = 0;
    int64_t address = 0;
    Require(frame_->FrameDataCopy(0, &size, &address));
    // Holds the returned block until the string below has copied it; the return value is built
    // before locals are destroyed.
    const TaskMemory blob(FromAddress(address));
    return {FromAddress<char>(address), static_cast<size_t>(size)};
  }

  // Setting FourCC 0 replaces the whole set of items from such a blob. The length comes from the
  // view, so embedded zero bytes count.
  HRESULT SetPackedItems(std::string_view blob) {
    return frame_->FrameDataSet(0, std::ssize(blob), ToAddress(blob.data()));
  }

  // The order of these members matters: frame_ is made by factory_, and qv_ refers into frame_.
  const ComPtr<IQFrames_I> factory_ = MakeFactory();
  const TestFrame frame_ = MakeFrame(*factory_, eQFCC_ARGB32, 4, 4, Coordinates);
  IQVFrame& qv_ = *frame_.qv;
  // Both outputs start at -1, so a call that writes zero can be told from one that writes nothing.
  int32_t size_ = -1;
  int64_t data_ = -1;
};

// The format's name alone is enough to fill in the rest: a row of 1280 pixels at two bytes each
// gives 2560. Neither call touches the picture's memory, which stays at 4 * 4 * 4 = 64 bytes.
TEST_F(Frame, SettingPropsCompletesANamedFormatAndNullZeroes) {
  Q_VID_PROPS named = {};
  named.eVideoFormat = eQVF_HD720_50p;
  frame_.SetVideoProps(named);
  EXPECT_EQ(frame_.VideoProps().nRowBytes, 2560);
  ASSERT_OK(frame_->FrameAVPropsSet(nullptr));
  EXPECT_EQ(frame_.VideoProps().nWidth, 0);
  EXPECT_EQ(frame_.Info().video_size, 64);
}

TEST_F(Frame, TheFamiliesShareTheTimeButTreatNullDifferently) {
  const Q_TIME time = {10, 20, {}, static_cast<eQFrameFlags>(0x11)};
  ASSERT_OK(qv_.QVTimeSet(&time));
  EXPECT_RESULT(qv_.QVTimeSet(nullptr), E_INVALIDARG);
  int32_t flags = 0;
  // The answer is the overlap of mask and flags: 0x30 & 0x11 = 0x10.
  EXPECT_OK(qv_.QVFlagsTest(static_cast<eQFrameFlags>(0x30), &flags));
  EXPECT_EQ(flags, 0x10);
  Q_TIME read = {};
  ASSERT_OK(frame_->FrameTimeGet(&read));
  EXPECT_EQ(read.rtEndTime, 20);
  // Here null is accepted and resets the time, where QVTimeSet refused it and left the time as it
  // was.
  ASSERT_OK(frame_->FrameTimeSet(nullptr));
  EXPECT_RESULT(qv_.QVFlagsTest(eQFF_Break, nullptr), S_FALSE);
}

TEST_F(Frame, FourCCsAndNamesReachTheSameItems) {
  // The lowest byte is the first character, so 0x41424344 reads "DCBA". A code with a zero or
  // unprintable byte gets a hexadecimal name instead, and that name must lead back to the same
  // item.
  const std::pair<uint32_t, std::u16string_view> both_ways[] = {{0x41424344, u"DCBA"},
                                                                {0x00434241, u"0x00434241"},
                                                                {0x80000001, u"0x80000001"},
                                                                {0xFFFFFFFF, u"0xFFFFFFFF"}};
  int32_t index = 0;
  for (const auto& [fourcc, name] : both_ways) {
    ASSERT_OK(frame_->FrameDataSet(static_cast<int32_t>(fourcc), 2, ToAddress("hi")));
    EXPECT_EQ(ItemOf(frame_, name), "hi");
    int32_t read = 0;
    // Items are numbered in the order they were added.
    ASSERT_OK(frame_->FrameDataGetByIndex(index++, &read, nullptr, nullptr));
    EXPECT_EQ(static_cast<uint32_t>(read), fourcc);
  }
  // A short name leaves the upper bytes zero, a long one counts up to its fourth character, and
  // after "#" or "{" up to eight hexadecimal digits are read as the number.
  EXPECT_EQ(FourCCOfName(u"AB"), 0x4241u);
  EXPECT_EQ(FourCCOfName(u"ABCDEF"), 0x44434241u);
  EXPECT_EQ(FourCCOfName(u"#1234"), 0x1234u);
  EXPECT_EQ(FourCCOfName(u"{C87CEAAF-75BE}"), 0xC87CEAAFu);

  // A failed lookup still overwrites both outputs with zero.
  EXPECT_RESULT(frame_->FrameDataGet(1, &size_, &data_), kFileNotFound);
  EXPECT_EQ(size_, 0);
  EXPECT_EQ(data_, 0);
  // The index now equals the number of items, so it is the first one out of range.
  EXPECT_RESULT(qv_.QVDataGetByIndex(index, nullptr, nullptr, nullptr), kInvalidIndex);
  EXPECT_RESULT(qv_.QVDataGetByIndex(-1, nullptr, nullptr, nullptr), kInvalidIndex);
}

TEST_F(Frame, AnItemOfSizeZeroCarriesAValueAndANegativeSizeRemoves) {
  // With size 0 the last argument is the value itself, not an address. Names are matched without
  // regard to case.
  ASSERT_OK(qv_.QVDataSet(Bstr(u"VALU"), 0, 0x1234));
  ASSERT_OK(qv_.QVDataGet(Bstr(u"valu"), &size_, &data_));
  EXPECT_EQ(size_, 0);
  EXPECT_EQ(data_, 0x1234);
  ASSERT_OK(qv_.QVDataGetByIndex(0, nullptr, &size_, &data_));
  // By index, data_ is instead the address of the stored 8-byte value, which is also how the blob
  // carries it, with size 8.
  EXPECT_EQ(*FromAddress<int64_t>(data_), 0x1234);
  EXPECT_EQ(PackedItems(), "VALU\x08\0\0\0\x34\x12\0\0\0\0\0\0"s);

  EXPECT_OK(qv_.QVDataSet(Bstr(u"VALU"), -1, 0));
  // Removing what is no longer there is not an error, but S_FALSE tells the two cases apart.
  EXPECT_RESULT(qv_.QVDataSet(Bstr(u"VALU"), -1, 0), S_FALSE);
  EXPECT_EQ(PackedItems(), "");
}

TEST_F(Frame, APackedBlobReplacesTheItemsWithItsSoundRecords) {
  SetItem(frame_, u"OLD!", "gone");
  const std::string first = "ONE!\x01\0\0\0a"s;
  const std::string second = "TWO!\x02\0\0\0bc"s;
  // A record whose name is zero is skipped, yet reading goes on behind it, so the second record
  // still arrives.
  const std::string nameless = "\0\0\0\0\x01\0\0\0x"s;
  // Each tail ends the reading without failing the call: too short for a header, a size of 5 with
  // 4 bytes left, a size of -8 that would cancel the 8-byte header and stop all progress, and a
  // size of zero.
  for (const std::string& tail :
       {""s, "CUT"s, "LONG\x05\0\0\0abcd"s, "WRAP\xF8\xFF\xFF\xFFxyz"s, "ZERO\0\0\0\0abc"s}) {
    ASSERT_OK(SetPackedItems(first + nameless + second + tail));
    EXPECT_EQ(PackedItems(), first + second);
  }
}

TEST_F(Frame, TakesTheItemsOfAnotherFrameOrOfItself) {
  const TestFrame empty = MakeEmptyFrame(*factory_);
  SetItem(frame_, u"KEEP", "x");
  // An empty source changes nothing in this mode, as KEEP is still there below.
  EXPECT_RESULT(frame_->FrameDataCopyFrom(empty.Get(), 1), S_FALSE);
  // The frame is source and target at once, so its items must not be cleared before they are read.
  EXPECT_OK(frame_->FrameDataCopyFrom(frame_.Get(), 2));
  EXPECT_EQ(ItemOf(frame_, u"KEEP"), "x");
  // Null in this mode counts as a source without items and empties the frame.
  EXPECT_RESULT(frame_->FrameDataCopyFrom(nullptr, 2), S_FALSE);
  EXPECT_EQ(frame_.Info().data_count, 0);
}

TEST_F(Frame, UnreadableCallerBytesAreReportedAndChangeNothing) {
  SetItem(frame_, u"ITEM", "kept");
  ASSERT_OK(qv_.QVAudioSet(&kStereo, 4, ToAddress("kept")));
  const FencedMemory memory(10);
  const int64_t address = ToAddress(memory.Data());
  // Differs from the stereo format in place, so a call that stored the format before failing on
  // the bytes would show up as one channel.
  const Q_AUD_PROPS mono = {1, 8000, 16, 0};
  // One size runs just past the ten bytes, the other is the largest possible. A null address with
  // a positive size is refused in the same way.
  for (const int32_t size : {12, INT32_MAX}) {
    EXPECT_RESULT(qv_.QVDataSet(Bstr(u"ITEM"), size, address), kAccessDenied);
    EXPECT_RESULT(qv_.QVDataSet(Bstr(u"ITEM"), size, 0), kAccessDenied);
    EXPECT_RESULT(frame_->FrameDataSet(0, size, address), kAccessDenied);
    EXPECT_RESULT(qv_.QVAudioSet(&mono, size, address), kAccessDenied);
    EXPECT_RESULT(frame_->FrameAudioSetBytes(size, address), kAccessDenied);
    EXPECT_RESULT(qv_.QVLoadAll(size, address, eQFC_Full), kAccessDenied);
  }
  EXPECT_EQ(ItemOf(frame_, u"ITEM"), "kept");
  EXPECT_EQ(AudioOf(frame_), "kept");
  EXPECT_EQ(frame_.Info().props.audProps.nChannels, 2);
}

TEST_F(Frame, AudioBytesAreSetCountedAndCopied) {
  ASSERT_OK(qv_.QVAudioAlloc(&kStereo, 3));
  // Three samples of two 16-bit channels make 12 bytes, all zeroed.
  EXPECT_EQ(AudioOf(frame_), std::string(12, '\0'));
  const Q_AUD_PROPS invalid = {};
  // An all-zero format leaves the present one in force, so 8 bytes at 4 per sample count as 2
  // samples.
  ASSERT_OK(qv_.QVAudioSet(&invalid, 8, ToAddress("abcdefgh")));
  EXPECT_EQ(frame_.Info().audio_samples, 2);
  // Setting no bytes without a format leaves the audio alone, whereas size 0 with a valid format,
  // at the end, removes it.
  ASSERT_OK(frame_->FrameAudioSetBytes(0, 0));
  ASSERT_OK(frame_->FrameAudioCopyBytes(&size_, &data_));
  const TaskMemory copy(FromAddress(data_));
  EXPECT_EQ(std::string(FromAddress<char>(data_), size_), "abcdefgh");

  EXPECT_RESULT(qv_.QVAudioAlloc(&invalid, 3), E_INVALIDARG);
  // At 4 bytes a sample this is 2^32 + 4 bytes, which would wrap to 4 in 32 bits.
  EXPECT_RESULT(qv_.QVAudioAlloc(&kStereo, (1 << 30) + 1), E_INVALIDARG);
  EXPECT_RESULT(qv_.QVAudioSet(&kStereo, -1, 0), E_INVALIDARG);
  ASSERT_OK(qv_.QVAudioSet(&kStereo, 0, 0));
  EXPECT_EQ(frame_.Info().audio, 0);
}

TEST_F(Frame, HandsOutACopyOfThePicture) {
  ASSERT_OK(frame_->FrameVideoCopyBytes(&size_, &data_));
  const TaskMemory copy(FromAddress(data_));
  EXPECT_EQ(Bytes(copy.get(), copy.get() + size_), Bytes(frame_.Pixels(), frame_.Pixels() + 64));
  // A frame without a picture succeeds and resets both outputs, which still hold the first copy's
  // values.
  ASSERT_OK(MakeEmptyFrame(*factory_)->FrameVideoCopyBytes(&size_, &data_));
  EXPECT_EQ(size_, 0);
  EXPECT_EQ(data_, 0);
}

TEST_F(Frame, StringsKeepTheirPlaceUntilRemoved) {
  for (const char16_t* name : {u"a", u"b", u"c"}) ASSERT_OK(qv_.QVStringSet(Bstr(name), Bstr(u"")));
  // Matches "b" without regard to case: the value changes, while the place and the first spelling
  // stay.
  ASSERT_OK(qv_.QVStringSet(Bstr(u"B"), Bstr(u"new")));
  // A string is removed either by this special value or by a null value.
  EXPECT_OK(qv_.QVStringSet(Bstr(u"a"), Bstr(u"__qv_remove__")));
  EXPECT_OK(qv_.QVStringSet(Bstr(u"c"), nullptr));
  EXPECT_RESULT(qv_.QVStringSet(Bstr(u"c"), nullptr), S_FALSE);
  Bstr name;
  Bstr value;
  ASSERT_OK(qv_.QVStringGetByIndex(0, name.Put(), value.Put()));
  EXPECT_EQ(name.View(), u"b");
  EXPECT_EQ(value.View(), u"new");
  EXPECT_RESULT(qv_.QVStringGetByIndex(1, nullptr, nullptr), kInvalidIndex);
  EXPECT_RESULT(qv_.QVStringGet(Bstr(u"a"), value.Put()), kFileNotFound);
}

TEST_F(Frame, HoldsObjectsAndMakesARemoteFrameLocalWhenAsked) {
  const TestFrame remote = MakeDouble<RemoteFrame>(*factory_, MakeFullFrame(*factory_));
  // Taken before the frame is attached, to show at the end that no reference is left over.
  const ULONG references = ReferenceCount(remote.Get());
  const Bstr name(u"attached");
  ASSERT_OK(qv_.QVObjectSet(name, remote.Get()));
  ComPtr<IUnknown> object;
  ASSERT_OK(qv_.QVObjectGet(name, object.Put(), false));
  EXPECT_EQ(object.Get(), remote.Get());
  // The last argument asks for a local frame: without it the very same object comes back, with it
  // a frame whose pixels can be read here.
  ASSERT_OK(qv_.QVObjectGetByIndex(0, nullptr, object.Put(), true));
  EXPECT_TRUE(TestFrame(object).Picture().Shows(Coordinates, 0));

  ASSERT_OK(qv_.QVObjectSet(name, nullptr));
  // A null object is stored under the name, so the lookup succeeds with null, unlike that of an
  // unknown name.
  EXPECT_OK(qv_.QVObjectGet(name, object.Put(), true));
  EXPECT_FALSE(object);
  EXPECT_EQ(ReferenceCount(remote.Get()), references);
  EXPECT_RESULT(qv_.QVObjectGet(Bstr(u"other"), object.Put(), false), kFileNotFound);
}

TEST_F(Frame, TheSampleLengthStaysWithinThePicture) {
  const auto sample = Query<INSSBuffer>(frame_.qv);
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
  ASSERT_OK(sample->SetLength(10));
  fprintf(stderr, "DBG %x\n", (unsigned)sample->SetLength(0x80000000u));
  // One byte too many, and two values that would be negative as signed numbers. A refused length
  // leaves the 10 in place.
  for (const uint32_t beyond : {65u, 0x80000000u, 0xFFFFFFFEu}) {
    EXPECT_RESULT(sample->SetLength(beyond), E_OUTOFMEMORY) << std::hex << beyond;
  }
  ASSERT_OK(sample->GetBufferAndLength(&bytes, &length));
  EXPECT_EQ(bytes, frame_.Pixels());
  EXPECT_EQ(length, 10u);
  ASSERT_OK(sample->GetMaxLength(&length));
  EXPECT_EQ(length, 64u);
  // The largest value is no length but a request for the whole picture again.
  ASSERT_OK(sample->SetLength(UINT32_MAX));
  ASSERT_OK(sample->GetLength(&length));
  EXPECT_EQ(length, 64u);
}

TEST_F(Frame, SamplePropertiesAreDataItems) {
  const auto sample = Query<INSSBuffer3>(frame_.qv);
  uint8_t bytes[4] = {'a', 'b', 'c', 'd'};
  EXPECT_OK(sample->GetSampleProperties(0, bytes));
  ASSERT_OK(sample->SetSampleProperties(3, bytes));
  EXPECT_EQ(ItemOf(frame_, u"NSS2"), "abc");
  // The item has 3 bytes, and a buffer of 2 is refused rather than filled in part.
  EXPECT_RESULT(sample->GetSampleProperties(2, bytes), E_OUTOFMEMORY);

  uint32_t size = 1;
  EXPECT_RESULT(sample->GetProperty(IID_IQFrame, bytes, &size), kFileNotFound);
  ASSERT_OK(sample->SetProperty(IID_IQFrame, "xy", 2));
  EXPECT_EQ(ItemOf(frame_, u"{4F366000-473F-4AD5-A5C2-428FE0C8E03E}"), "xy");
  EXPECT_RESULT(sample->GetProperty(IID_IQFrame, bytes, &size), E_OUTOFMEMORY);
  // A null buffer asks for the size needed, which the next call then passes on.
  ASSERT_OK(sample->GetProperty(IID_IQFrame, nullptr, &size));
  ASSERT_OK(sample->GetProperty(IID_IQFrame, bytes, &size));
  // Two bytes were written; "cd" is left from the initial contents.
  EXPECT_EQ(std::string(bytes, bytes + 4), "xycd");
}

TEST_F(Frame, RequiredPointersAreChecked) {
  const auto sample = Query<INSSBuffer3>(frame_.qv);
  const HRESULT pointer_errors[] = {
      frame_->FrameAVPropsGet(nullptr),
      frame_->FrameTimeGet(nullptr),
      frame_->FrameProcessIdGet(nullptr),
      frame_->FrameBufferIdGet(nullptr),
      frame_->FrameVideoOffsetGet(nullptr),
      frame_->FrameAudioCopyBytes(nullptr, &data_),
      frame_->FrameVideoCopyBytes(nullptr, &data_),
      frame_->FrameDataCopy(0, &size_, nullptr),
      frame_->FrameClone(nullptr, eQFC_Full, eQFCC_Default),
      frame_->FrameCut(0, nullptr, nullptr),
      qv_.QVBytesGet(nullptr),
      qv_.QVClone(nullptr, eQFC_Full, eQFCC_Default),
      qv_.QVCut(0, nullptr, nullptr),
      sample->GetLength(nullptr),
      sample->GetMaxLength(nullptr),
      sample->GetBuffer(nullptr),
      sample->GetProperty(IID_IQFrame, nullptr, nullptr),
  };
  for (const HRESULT& result : pointer_errors) {
    // The loop variable refers into the array, so the difference of addresses is the index of the
    // failing call.
    EXPECT_RESULT(result, E_POINTER) << &result - pointer_errors;
  }
  const HRESULT argument_errors[] = {
      frame_->QVSaveToStream(nullptr, eQFC_Full),
      frame_->QVAddToStream(nullptr, eQFC_Full),
      frame_->QVLoadFromStream(nullptr, eQFC_Full),
      qv_.QVSaveAll(&size_, nullptr, eQFC_Full),
      qv_.QVLoadAll(8, 0, eQFC_Full),
      qv_.QVDataSet(nullptr, 0, 0),
      qv_.QVAudioAlloc(nullptr, 1),
  };
  for (const HRESULT& result : argument_errors) {
    EXPECT_RESULT(result, E_INVALIDARG) << &result - argument_errors;
  }
}

}  // namespace
}  // namespace verdiq
