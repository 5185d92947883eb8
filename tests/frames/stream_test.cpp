/*
 * Saves frames in a stream form and a memory form, then checks the bytes, what another frame takes
 * from them and how damaged ones are refused. StreamForm and MemoryForm turn a frame into a
 * string, a substring or Patched damages it, and LoadStream and LoadMemory hand it to a reader.
 * Both forms hold the same parts in the same order: picture, audio, times, properties, then data
 * items and strings. The stream form adds four bytes in front and, if it has the extras, the
 * objects at the end; the memory form is padded instead.
 */
#include "frame_doubles.h"
#include "frames/saved_frame.h"

namespace verdiq {
namespace {

// The value's bytes as they lie in memory. A string literal arrives as an array, so its terminator
// is included: u"long name" gives 10 * 2 = 20 bytes.
template <class T>
std::string Raw(const T& value) {
  return {reinterpret_cast<const char*>(&value), sizeof value};
}

// Overwrites as many bytes as the type of `value` has, so the type of the argument matters: 'X'
// replaces one byte, u'x' two, an int four. `form` is a copy, and the caller's string stays whole
// for the next case.
template <class T>
std::string Patched(std::string form, size_t offset, T value) {
  return form.replace(offset, sizeof value, Raw(value));
}

// Reads on from where the save left the stream, without seeking, and gets at most 64 KiB.
std::string StreamForm(const TestFrame& frame, int32_t mask) {
  ComPtr<IStream> stream;
  Require(frame->QVSaveToStream(stream.Put(), static_cast<eQFrameClone>(mask)));
  std::string form(1 << 16, '\0');
  ULONG size = 0;
  Require(stream->Read(form.data(), form.size(), &size));
  return form.substr(0, size);
}

std::string MemoryForm(const TestFrame& frame, int32_t mask) {
  int32_t size = 0;
  int64_t address = 0;
  Require(frame.qv->QVSaveAll(&size, &address, static_cast<eQFrameClone>(mask)));
  // Holds the block until the returned string has copied it.
  const TaskMemory form(FromAddress(address));
  return {FromAddress<char>(address), static_cast<size_t>(size)};
}

ComPtr<IStream> StreamOf(std::string_view form) {
  ComPtr<IStream> stream;
  Require(CreateStreamOnHGlobal(nullptr, true, stream.Put()));
  Require(stream->Write(form.data(), form.size(), nullptr));
  // Writing leaves the position at the end, where a load would find nothing.
  Require(SeekStream(*stream, 0, STREAM_SEEK_SET));
  return stream;
}

HRESULT LoadStream(const TestFrame& frame, std::string_view form, eQFrameClone mask = eQFC_Full) {
  return frame->QVLoadFromStream(StreamOf(form).Get(), mask);
}

// The frame reads straight from the caller's characters, which must outlive the call.
HRESULT LoadMemory(const TestFrame& frame, std::string_view form, eQFrameClone mask = eQFC_Full) {
  return frame.qv->QVLoadAll(std::ssize(form), ToAddress(form.data()), mask);
}

class Stream : public testing::Test {
 protected:
  // Where the parts of the stream form of `frame_` begin.
  static constexpr size_t kPictureSize = 8;
  // After the four bytes "QVRM", a flag and the picture's size, 4 bytes each.
  static constexpr size_t kBufferId = 12;
  static constexpr size_t kAudioSize = 20;
  // "QVRM", the picture's 16 bytes and the audio size make 24; then come 8 bytes of audio, 48 of
  // times and 2144 of properties. The offsets from here on hold only while `frame_` has exactly 8
  // bytes of audio.
  static constexpr size_t kExtras = 24 + 8 + 48 + 2144;
  // Past the flag for the extras and the number of data items. The name starts with its length in
  // bytes, then 20 bytes of text, and the item's size follows.
  static constexpr size_t kItemName = kExtras + 8;
  static constexpr size_t kItemSize = kItemName + 4 + 20;

  // Without objects the stream form of a full save ends in a plain count of zero, which tests can
  // compare, cut off or patch.
  void DropObject() { Require(frame_.qv->QVObjectSet(Bstr(u"object"), nullptr)); }

  const ComPtr<IQFrames_I> factory_ = MakeFactory();
  const TestFrame frame_ = MakeFullFrame(*factory_);
  const TestFrame reader_ = MakeEmptyFrame(*factory_);
};

TEST_F(Stream, TheBytesFollowTheLayout) {
  DropObject();
  ASSERT_OK(frame_.qv->QVDataSet(Bstr(u"v"), 0, 0x1234));
  const FrameBytesInfo info = frame_.Info();
  const std::string picture = Raw(1) + Raw(1536) + Raw(info.buffer_id);
  // Without audio its size is zero and the properties behind the first 48 bytes are zeros, yet
  // they keep their full length. The last zero says that no extras follow, and nothing comes after
  // it.
  const std::string video_only = picture + Raw(0) + Raw(info.time) + Raw(info.props.vidProps) +
                                 std::string(2144 - 48, '\0') + Raw(0);
  EXPECT_EQ(StreamForm(frame_, eQFC_VideoRef), "QVRM" + video_only);
  EXPECT_EQ(video_only.size(), 2216u);

  const std::string extras = Raw(1) + Raw(2) + Raw(20) + Raw(u"long name") + Raw(4) + "item" +
                             Raw(4) + Raw(u"v") + Raw(0) + Raw(int64_t{0x1234}) + Raw(1) + Raw(12) +
                             Raw(u"title") + Raw(10) + Raw(u"text");
  const std::string full =
      picture + Raw(8) + "abcdefgh" + Raw(info.time) + Raw(info.props) + extras;
  EXPECT_EQ(StreamForm(frame_, eQFC_Full), "QVRM" + full + Raw(0));
  const std::string memory = MemoryForm(frame_, eQFC_Full);
  EXPECT_EQ(memory.substr(0, full.size()), full);
  // Rounded up to a multiple of 32: the 2314 bytes here become 2336.
  EXPECT_EQ(memory.size(), (full.size() + 31) / 32 * 32);

  EXPECT_EQ(StreamForm(frame_, eQFC_Props), "QVRM" + Raw(0) + Raw(0));
  EXPECT_EQ(MemoryForm(frame_, eQFC_Props), std::string(32, '\0'));
}

TEST_F(Stream, EveryPartArrivesAndNamesThatAreThereStay) {
  ASSERT_OK(frame_.qv->QVDataSet(Bstr(u"value"), 0, 77));
  ASSERT_OK(reader_.qv->QVStringSet(Bstr(u"title"), Bstr(u"mine")));
  ASSERT_OK(LoadStream(reader_, StreamForm(frame_, eQFC_Full)));
  EXPECT_TRUE(reader_.Picture().Shows(Coordinates, 0));
  // A full save carries the pixels themselves, so the reader has a buffer of its own.
  EXPECT_NE(BufferIdOf(reader_), BufferIdOf(frame_));
  EXPECT_EQ(AudioOf(reader_), "abcdefgh");
  EXPECT_EQ(reader_.Info().audio_samples, 2);
  EXPECT_EQ(reader_.Info().time.tcFrame.nExtraCounter, 5);
  EXPECT_EQ(ItemOf(reader_, u"long name"), "item");
  // The reader's own "title" wins over the one in the form.
  EXPECT_EQ(StringOf(reader_, u"title"), u"mine");
  int64_t value = 0;
  ASSERT_OK(reader_.qv->QVDataGet(Bstr(u"value"), nullptr, &value));
  EXPECT_EQ(value, 77);

  ComPtr<IUnknown> sent;
  ComPtr<IUnknown> arrived;
  ASSERT_OK(frame_.qv->QVObjectGet(Bstr(u"object"), sent.Put(), false));
  ASSERT_OK(reader_.qv->QVObjectGet(Bstr(u"object"), arrived.Put(), false));
  EXPECT_EQ(arrived.Get(), sent.Get());
}

TEST_F(Stream, TheReadersMaskPassesOverWhatItDoesNotWant) {
  const std::string form = MemoryForm(frame_, eQFC_Full);
  ASSERT_OK(LoadMemory(reader_, form, eQFC_Data));
  EXPECT_EQ(StringOf(reader_, u"title"), u"text");
  EXPECT_EQ(reader_.Info().time.rtEndTime, 0);

  const TestFrame listener = MakeEmptyFrame(*factory_);
  ASSERT_OK(LoadMemory(listener, form, eQFC_Audio));
  EXPECT_EQ(AudioOf(listener), "abcdefgh");
  // The times come along with the audio, though not with the data items above.
  EXPECT_EQ(listener.Info().time.rtEndTime, 200);
  EXPECT_EQ(listener.VideoProps().nWidth, 0);
  EXPECT_EQ(listener.Info().video_size + listener.Info().data_count, 0);
}

TEST_F(Stream, ACutArrivesAsItIsWhenWritten) {
  const RECT rect = {5, 9, 24, 16};
  const TestFrame cut = Cut(frame_, 0, &rect);
  ASSERT_OK(LoadStream(reader_, StreamForm(cut, eQFC_Video)));
  EXPECT_TRUE(reader_.Picture().Shows(CoordinatesFrom(5, 9), 0));
  // The first form was written before this change. The second must show it, so pixels are taken
  // when the form is saved, not when the cut is made.
  cut.Pixels()[0] = 99;
  ASSERT_OK(LoadMemory(reader_, MemoryForm(cut, eQFC_Video)));
  EXPECT_EQ(reader_.Pixels()[0], 99);
}

TEST_F(Stream, ACutKeepsItsPixelsWhenItsSourceLoadsOthers) {
  const TestFrame field = Cut(frame_, 2, nullptr);
  const TestFrame other = MakeFrame(*factory_, eQFCC_ARGB32, 24, -16, Solid({1, 2, 3}));
  // `field` still uses the buffer that `frame_` began with, so a load must move `frame_` to
  // another one instead of writing in place. Repeating it would bring that buffer round again if
  // it were handed out too early.
  for (int i = 0; i < 6; ++i) ASSERT_OK(LoadMemory(frame_, MemoryForm(other, eQFC_Video)));
  EXPECT_TRUE(frame_.Picture().Shows(Solid({1, 2, 3}), 0));
  EXPECT_TRUE(field.Picture().Shows(CoordinatesFrom(0, 1, 2), 0));

  // Nor does a cut apply its offset to a picture that it loads.
  ASSERT_OK(LoadMemory(field, MemoryForm(other, eQFC_Video)));
  // 24 * 16 * 4 bytes, the whole picture, though `field` itself began at the second row and had
  // every other one.
  EXPECT_EQ(field.Info().video_size, 1536);
}

TEST_F(Stream, AFormCutShortAnywhereIsRefusedAndChangesNothing) {
  DropObject();
  const std::string form = StreamForm(frame_, eQFC_Full);
  // The same parts without "QVRM" and the closing count of objects, 4 bytes each.
  const std::string_view memory_form = std::string_view(form).substr(4, form.size() - 8);
  // Goes through the sizes one by one up to 40, then in steps of 97 to 2271, and one by one again
  // to the end.
  for (size_t size = 0; size < form.size(); size += size < 40 || size > 2200 ? 1 : 97) {
    EXPECT_RESULT(LoadStream(reader_, form.substr(0, size)), kEndOfData) << size;
    // The memory form is 8 bytes shorter; from its full length on there is nothing cut off.
    if (size >= memory_form.size()) continue;
    EXPECT_RESULT(LoadMemory(reader_, memory_form.substr(0, size)), kEndOfData) << size;
  }
  const FrameBytesInfo info = reader_.Info();
  EXPECT_EQ(info.video_size + info.audio_size + info.data_count + info.time.rtEndTime, 0);
}

TEST_F(Stream, SizesAndFlagsAreNotTrusted) {
  DropObject();
  const std::string form = StreamForm(frame_, eQFC_Full);
  // Each case changes one field of a sound form, so the result belongs to that field. The name is
  // tried with an odd length, a huge length and, at kItemSize - 2, without its terminator.
  const std::pair<std::string, HRESULT> cases[] = {
      {Patched(form, 0, 'X'), E_FAIL},
      {Patched(form, 4, 2), E_FAIL},
      {Patched(form, kPictureSize, 1 << 20), kInvalidData},
      {Patched(form, kPictureSize, -1), kInvalidData},
      {Patched(form, kBufferId, uint64_t{12345}), kFileNotFound},
      {Patched(form, kAudioSize, INT32_MAX), kEndOfData},
      {Patched(form, kAudioSize, -1), kEndOfData},
      {Patched(form, kItemName, 1), E_FAIL},
      {Patched(form, kItemName, 0x100002), kAccessDenied},
      {Patched(form, kItemSize - 2, u'x'), E_FAIL},
      {Patched(form, kItemSize, -8), kEndOfData},
      {Patched(form, form.size() - 4, -1), kEndOfData},
  };
  for (const auto& test : cases) {
    EXPECT_RESULT(LoadStream(reader_, test.first), test.second) << &test - cases;
    EXPECT_EQ(reader_.Info().video_size, 0);
  }

  // One byte less than 24 * 16 * 4 still loads. The mismatch with the properties comes out when
  // the picture is used.
  ASSERT_OK(LoadStream(reader_, Patched(form, kPictureSize, 1535)));
  ComPtr<IQFrame> clone;
  EXPECT_RESULT(reader_->FrameClone(clone.Put(), eQFC_Full, eQFCC_YUY2), kInvalidMedia);
}

TEST_F(Stream, ABadTextLeavesTheStreamAtItsStart) {
  DropObject();
  const auto stream = StreamOf(Patched(StreamForm(frame_, eQFC_Full), kItemSize - 2, u'x'));
  ASSERT_RESULT(reader_->QVLoadFromStream(stream.Get(), eQFC_Full), E_FAIL);
  ULARGE_INTEGER position = {};
  ASSERT_OK(stream->Seek({}, STREAM_SEEK_CUR, &position));
  // The position is that of the text's length, not behind it, so the whole text is still to be
  // read.
  EXPECT_EQ(position.QuadPart, kItemName);
}

TEST_F(Stream, AnObjectCutShortIsAnErrorButOneAlreadyReadIsNot) {
  const std::string form = StreamForm(frame_, eQFC_Data);
  EXPECT_RESULT(LoadStream(reader_, form.substr(0, form.size() - 8)), kEndOfData);
  // Takes the object out of the form first. The next load of the same bytes must still succeed and
  // bring the string.
  ASSERT_OK(LoadStream(MakeEmptyFrame(*factory_), form));
  ASSERT_OK(LoadStream(reader_, form));
  EXPECT_EQ(reader_.Info().string_count, 1);
}

TEST_F(Stream, AFailedWriteKeepsNoReferenceToTheObjects) {
  ComPtr<IUnknown> object;
  ASSERT_OK(frame_.qv->QVObjectGet(Bstr(u"object"), object.Put(), false));
  const ULONG references = ReferenceCount(object.Get());
  // An object that refuses every interface, so that saving it fails. The counts are fixed, as
  // nothing may delete it.
  struct Broken : IUnknown {
    HRESULT QueryInterface(REFIID, void** out) override {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
  };
  // Static because `frame_` keeps the pointer and is destroyed after the test's body, when a local
  // object would be gone.
  static Broken broken;
  ASSERT_OK(frame_.qv->QVObjectSet(Bstr(u"broken"), &broken));
  ComPtr<IStream> stream;
  EXPECT_TRUE(FAILED(frame_->QVSaveToStream(stream.Put(), eQFC_Data)));
  EXPECT_EQ(ReferenceCount(object.Get()), references);
}

}  // namespace
}  // namespace verdiq
