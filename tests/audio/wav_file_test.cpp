/*
 * Builds WAV files as strings, compares them byte for byte with what WavFileWrite and
 * WavFileAppend leave on disk, and gives WavReader sound and broken ones to open. The helpers
 * nest: U16 and U32 make the numbers, Chunk puts a size before a body, and Format and Wave are
 * chunks in turn. Sizes thus follow from the content, and a case that needs a wrong one spells it
 * out. The tests share a fixture with one path and 24 bytes of samples.
 */
#include "audio/wav_file.h"

#include "support/audio_samples.h"
#include "support/check.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

using namespace std::string_literals;

// Low byte first, as RIFF stores numbers. Higher bits fall away, which U32 relies on for its lower
// half.
std::string U16(uint32_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8)};
}
std::string U32(uint32_t value) { return U16(value) + U16(value >> 16); }

// Adds no padding after a body of odd length; a case that needs the byte appends it itself.
std::string Chunk(const std::string& id, const std::string& body) {
  return id + U32(static_cast<uint32_t>(body.size())) + body;
}

std::string Format(int tag, int channels, int bits, const std::string& extension = "") {
  // Bytes of one sample across the channels: 2 channels of 24 bits give 6, and 288000 bytes a
  // second.
  const int block = channels * bits / 8;
  return Chunk("fmt ", U16(tag) + U16(channels) + U32(48000) + U32(48000 * block) + U16(block) +
                           U16(bits) + extension);
}

std::string Extension(int bits, int mask, int sub_format) {
  // 22 counts the bytes that follow it. The literal needs its `s` suffix, as it starts with zero
  // bytes and would otherwise count as empty.
  return U16(22) + U16(bits) + U32(mask) + U32(sub_format) +
         "\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71"s;
}

std::string Wave(const std::string& chunks) { return Chunk("RIFF", "WAVE" + chunks); }

class WavFileTest : public testing::Test {
 protected:
  HRESULT Write(const Q_AUD_PROPS& props) {
    return WavFileWrite(path_, {props, BytesOf(samples_)});
  }
  HRESULT Append(const Q_AUD_PROPS& props) {
    return WavFileAppend(path_, {props, BytesOf(samples_)});
  }

  TempFolder folder_;
  const std::u16string path_ = folder_ / u"ton é.wav";
  // 24 bytes divide evenly into samples of 1, 4, 6, 8 and 12 bytes, and no letter repeats, so a
  // value tells its position.
  const std::string samples_ = "abcdefghijklmnopqrstuvwx";
  const std::string data_ = Chunk("data", samples_);
};

TEST_F(WavFileTest, WritesAndAppendsEachLayout) {
  // Plain 16-bit and 8-bit files do without the extension; more than two channels, other depths
  // and floats get it. 20-bit samples are declared as 24 bits wide, with 20 only in the extension.
  // The mask has one bit per channel: 3 for two, 63 for six.
  const struct {
    Q_AUD_PROPS props;
    std::string format;
  } layouts[] = {{AudioProps(2), Format(1, 2, 16)},
                 {AudioProps(1, 8), Format(1, 1, 8)},
                 {AudioProps(2, 24), Format(1, 2, 24, Extension(24, 3, 1))},
                 {AudioProps(2, 20), Format(1, 2, 24, Extension(20, 3, 1))},
                 {AudioProps(6), Format(1, 6, 16, Extension(16, 63, 1))},
                 {AudioProps(2, kFloatBits), Format(3, 2, 32, Extension(32, 3, 3))}};
  for (const auto& layout : layouts) {
    ASSERT_OK(Write(layout.props));
    EXPECT_EQ(ReadFileText(path_), Wave(layout.format + data_));
    ASSERT_OK(Append(layout.props));
    EXPECT_EQ(ReadFileText(path_), Wave(layout.format + Chunk("data", samples_ + samples_)));
  }
}

TEST_F(WavFileTest, AppendStartsAnewOnlyInAnotherFormat) {
  const std::string fresh = Wave(Format(1, 2, 16) + data_);
  ASSERT_OK(Append(AudioProps(2)));
  EXPECT_EQ(ReadFileText(path_), fresh);
  // An empty file, another channel count, another depth, and the right format with an empty data
  // chunk: each is replaced as if no file had been there.
  for (const std::string& old :
       {""s, Wave(Format(1, 1, 16) + data_), Wave(Format(1, 2, 24) + data_),
        Wave(Format(1, 2, 16) + "data"s + U32(0))}) {
    WriteFileText(path_, old);
    ASSERT_OK(Append(AudioProps(2)));
    EXPECT_EQ(ReadFileText(path_), fresh);
  }
}

TEST_F(WavFileTest, AppendLeavesWhatItDoesNotReadAsAWavFile) {
  const std::string format = Format(1, 2, 16);
  // No RIFF file, an unsupported format tag, no data chunk (twice), another form type, and RF64
  // without its ds64 chunk. Unlike a file in another format, these are not overwritten.
  for (const std::string& old : {
           "no audio at all"s,
           Wave(Format(2, 2, 16) + data_),
           Wave(format),
           Wave(format + Chunk("LIST", "info")),
           Chunk("RIFF", "AVI " + format + data_),
           Chunk("RF64", "WAVE" + format + data_),
       }) {
    WriteFileText(path_, old);
    EXPECT_RESULT(Append(AudioProps(2)), kInvalidData);
    EXPECT_EQ(ReadFileText(path_), old);
  }
}

// The ds64 chunk of an RF64 file, with the 32-bit sizes that it stands for.
std::string Ds64(uint64_t riff_size, uint64_t data_size, uint64_t samples) {
  const auto u64 = [](uint64_t value) {
    return U32(static_cast<uint32_t>(value)) + U32(value >> 32);
  };
  // The last field is the count of further table entries. The body has 28 bytes, 36 with the
  // chunk's header.
  return Chunk("ds64", u64(riff_size) + u64(data_size) + u64(samples) + U32(0));
}

// For 16-bit stereo only, as the division by 4 shows. The RIFF size counts 4 bytes of "WAVE", the
// 36 of the ds64 chunk and the rest; the 32-bit fields hold 0xFFFFFFFF to refer to ds64.
std::string Rf64(uint64_t data_size, const std::string& chunks) {
  return "RF64" + U32(0xFFFFFFFF) + "WAVE" +
         Ds64(4 + 36 + chunks.size(), data_size, data_size / 4) + chunks;
}

TEST_F(WavFileTest, AppendsToAnRf64FileInItsDs64Chunk) {
  const std::string format = Format(1, 2, 16);
  WriteFileText(path_, Rf64(24, format + "data" + U32(0xFFFFFFFF) + samples_));
  {
    WavReader reader;
    ASSERT_OK(reader.Open(path_));
    EXPECT_EQ(reader.Samples(), 6);
  }
  ASSERT_OK(Append(AudioProps(2)));
  // All three 64-bit numbers have grown, the samples from 6 to 12, while the 32-bit fields keep
  // their marker.
  EXPECT_EQ(ReadFileText(path_), Rf64(48, format + "data" + U32(0xFFFFFFFF) + samples_ + samples_));
}

TEST_F(WavFileTest, AppendKeepsOtherChunksAndWholeSamples) {
  const std::string start = Format(1, 2, 16) + Chunk("LIST", "info");
  WriteFileText(path_, Wave(start + data_));
  // Six bytes are one and a half samples of 4 bytes; the half, "56", is not written.
  ASSERT_OK(WavFileAppend(path_, {AudioProps(2), BytesOf("123456"s)}));
  EXPECT_EQ(ReadFileText(path_), Wave(start + Chunk("data", samples_ + "1234")));
}

TEST_F(WavFileTest, RefusedWritesLeaveTheFileAsItWas) {
  ASSERT_OK(Write(AudioProps(2)));
  const std::string before = ReadFileText(path_);
  // At this rate the bytes per second, four times INT32_MAX, do not fit the header's 32-bit field.
  EXPECT_RESULT(Write(AudioProps(2, 16, INT32_MAX)), E_INVALIDARG);
  EXPECT_RESULT(Append(AudioProps(2, INT32_MIN)), E_INVALIDARG);
  {
    // While another handle has the file open for update, neither function gets at it.
    File other_writer;
    ASSERT_OK(other_writer.Open(path_, File::Mode::kUpdate));
    EXPECT_RESULT(Write(AudioProps(2)), kSharingViolation);
    EXPECT_RESULT(Append(AudioProps(2)), kSharingViolation);
  }
  EXPECT_EQ(ReadFileText(path_), before);
  EXPECT_RESULT(WavFileAppend(folder_ / u"absent/a.wav", {AudioProps(2), {}}), kPathNotFound);
}

TEST_F(WavFileTest, AppendStopsShortOfFourGibibytes) {
  // The file is 20 bytes short of 4 GiB. Another 24 bytes would take it 4 bytes past, although the
  // RIFF size, 0xFFFFFFFC, would still fit its field.
  constexpr uint32_t kDataSize = 0xFFFFFFC0;
  constexpr uint64_t kFileSize = uint64_t{kDataSize} + 44;
  const std::string header =
      "RIFF" + U32(kDataSize + 36) + "WAVE" + Format(1, 2, 16) + "data" + U32(kDataSize);
  WriteFileText(path_, header);
  File file;
  ASSERT_OK(file.Open(path_, File::Mode::kUpdate));
  // Extends the 44 bytes of header to the full length without writing any samples.
  ASSERT_OK(file.Truncate(kFileSize));
  // Left open, the file would make the append fail with a sharing violation instead.
  ASSERT_OK(file.Close());

  EXPECT_RESULT(Append(AudioProps(2)), kFileTooLarge);
  WavReader reader;
  ASSERT_OK(reader.Open(path_));
  EXPECT_EQ(reader.Samples(), kDataSize / 4);
  EXPECT_EQ(std::filesystem::file_size(path_), kFileSize);
}

TEST_F(WavFileTest, ReadsTheFormatAndTheSamplesThatAreThere) {
  const struct {
    const char* name;
    std::string chunks;
    int32_t bits;
    size_t samples;
  } files[] = {
      {"plain float", Format(3, 2, 32) + data_, kFloatBits, 3},
      {"extensible float", Format(0xFFFE, 2, 32, Extension(32, 3, 3)) + data_, kFloatBits, 3},
      {"extensible", Format(0xFFFE, 2, 24, Extension(24, 3, 1)) + data_, 24, 4},
      {"padded chunk", Format(1, 2, 16) + Chunk("LIST", "odd") + '\0' + data_, 16, 6},
      {"trailing chunk", Format(1, 2, 16) + data_ + Chunk("LIST", "tail"), 16, 6},
      {"oversized", Format(1, 2, 16) + "data" + U32(0xFFFFFFFF) + samples_, 16, 6},
      {"a chunk before the format", Chunk("JUNK", std::string(28, '\0')) + Format(1, 2, 16) + data_,
       16, 6},
      {"samples past the first kibibyte",
       Format(1, 2, 16) + Chunk("LIST", std::string(1200, ' ')) + data_, 16, 6},
      {"samples before the format", data_ + Format(1, 2, 16), 16, 6},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    WriteFileText(path_, Wave(file.chunks));
    WavReader reader;
    ASSERT_OK(reader.Open(path_));
    EXPECT_EQ(reader.Props().nBitsPerSample, file.bits);
    // An oversized data chunk counts only the bytes that the file really has: 24 / 4 = 6.
    ASSERT_EQ(reader.Samples(), file.samples);
    uint8_t second[2] = {};
    ASSERT_OK(reader.Read(1, second));
    // Sample 1 starts one sample's size into the data: at 24 / 6 = 4, the letter e, or with three
    // samples at 8, the letter i.
    EXPECT_EQ(second[0], samples_[samples_.size() / file.samples]);
  }
}

TEST_F(WavFileTest, RefusesWhatIsNoUncompressedWav) {
  const std::string format = Format(1, 2, 16);
  // The LIST chunk starts at byte 36. In 32 bits, 36 + 8 + 0xFFFFFFF8 wraps round to 36, and a
  // search for the next chunk would find the same one for ever.
  std::vector<std::string> files = {
      Wave(format + "LIST" + U32(0xFFFFFFF8) + data_),
      Wave(format + "data" + U32(0)),
      Chunk("RF64", "WAVE" + format + data_),
      "RF64" + U32(0xFFFFFFFF) + "WAVE" + Chunk("ds64", std::string(20, '\0')) + format + data_,
      Wave("fmt " + U32(0xFFFFFFFF) + format.substr(8) + data_),
      Wave(Chunk("fmt ", "tiny") + data_),
      Wave(Format(7, 2, 8) + data_),
      Wave(Format(0xFFFE, 2, 16) + data_),
      Wave(Format(0xFFFE, 2, 16, Extension(16, 3, 0x55)) + data_),
      Wave(Format(1, 0, 16) + data_),
      Wave(Format(1, 129, 16) + data_),
  };
  // Each cut within the header, up to 44 bytes, where the header is complete but no sample
  // follows.
  for (size_t size = 0; size <= 44; ++size) files.push_back(Wave(format + data_).substr(0, size));
  for (size_t i = 0; i < files.size(); ++i) {
    WriteFileText(path_, files[i]);
    // From index 11 on, the number less 11 is the length to which the file was cut.
    EXPECT_RESULT(WavReader().Open(path_), E_INVALIDARG) << i;
  }
}

}  // namespace
}  // namespace verdiq
