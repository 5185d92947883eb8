/*
 * Saves and loads WAV files and compares them byte by byte. WaveFile builds the files that another
 * program might have written, and also the file expected after an append, so that sizes, padding
 * and trailing chunks are checked together with the samples. Appending either keeps all that was
 * in the file or refuses and leaves it untouched. Loading replaces the frame's samples and format,
 * and a failed load leaves both as they were.
 */
#include "audio_frames.h"
#include "frames/caller_bytes.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

using namespace std::string_literals;

class AudioFile : public AudioFrames {
 protected:
  // Must stay above path_, which is built from it.
  TempFolder folder_;
  const Bstr path_{folder_ / u"audio.wav"};
};

std::string U32(uint32_t value) {
  std::string bytes;
  // WAV sizes are little-endian, so the lowest byte goes first.
  for (const int shift : {0, 8, 16, 24}) bytes += static_cast<char>(value >> shift);
  return bytes;
}

// A plain WAV file as other programs write it: the data chunk padded to an even size, and perhaps
// other chunks after it.
std::string WaveFile(int32_t channels, int32_t bits, const std::string& samples,
                     const std::string& after = "") {
  const uint32_t block = static_cast<uint32_t>(channels * bits / 8);
  // The s suffix keeps the zero byte in the literal; as a plain C string it would end there. The
  // first two bytes are the format tag, at offset 20 of the finished file.
  const std::string format = "\x01\0"s + static_cast<char>(channels) + '\0' + U32(48000) +
                             U32(48000 * block) + static_cast<char>(block) + '\0' +
                             static_cast<char>(bits) + '\0';
  // The size of the data chunk leaves out the padding: "abc" is stored with size 3 and takes 4
  // bytes. With the header in front, that size stands at offset 40 and the samples start at 44.
  const std::string chunks = "fmt "s + U32(16) + format + "data" +
                             U32(static_cast<uint32_t>(samples.size())) + samples +
                             std::string(samples.size() % 2, '\0') + after;
  return "RIFF" + U32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

TEST_F(AudioFile, FramesBuildOneFileThatLoadsInPieces) {
  // Appending to a file that does not exist creates it. The second save does not append and so
  // discards the two nines.
  ASSERT_OK(Make(AudioProps(2), {9, 9})->FrameAudioSaveToFile(path_, true));
  ASSERT_OK(Make(AudioProps(2), {1, 2, 3, 4})->FrameAudioSaveToFile(path_, false));
  ASSERT_OK(Make(AudioProps(2), {5, 6, 7, 8})->FrameAudioSaveToFile(path_, true));

  // Start and length count samples per channel. A length of -1 reads to the end, and one that is
  // too large is cut to what is there.
  const struct {
    int64_t start;
    int32_t samples;
    Shorts expected;
  } cases[] = {{0, -1, {1, 2, 3, 4, 5, 6, 7, 8}},
               {1, 2, {3, 4, 5, 6}},
               {3, INT32_MAX, {7, 8}},
               {0, 0, {1, 2, 3, 4}}};  // as long as the frame's one sample at half the rate
  for (const auto& c : cases) {
    const TestFrame frame = Make(AudioProps(1, kFloatBits, 24000), Floats{1});
    ASSERT_OK(frame->FrameAudioLoadFile(path_, c.start, c.samples));
    EXPECT_EQ(AudioOf(frame), c.expected);
    EXPECT_EQ(PropsOf(frame).nSamplesPerSec, 48000);
    EXPECT_EQ(LevelsOf(frame).audOriginal.nValidChannels, 2);
  }
}

TEST_F(AudioFile, AppendKeepsTheRecordingOfAnotherWriter) {
  const std::string list = "LIST"s + U32(3) + "odd" + '\0';
  // After an odd number of bytes, the new samples must overwrite the padding, or "abc" and "de"
  // would be joined with a zero between them. A list behind the samples has to move back to make
  // room. A data size of UINT32_MAX stands for samples up to the end of the file, and the append
  // puts the true size in its place.
  const struct {
    const char* name;
    int32_t channels, bits;
    std::string old_file, added, samples, after;
  } cases[] = {
      {"8 bits, odd", 1, 8, WaveFile(1, 8, "abc"), "de", "abcde", ""},
      {"8 bits, even", 1, 8, WaveFile(1, 8, "abc"), "d", "abcd", ""},
      {"24 bits, odd", 1, 24, WaveFile(1, 24, "abc"), "def", "abcdef", ""},
      {"24 bits, even", 1, 24, WaveFile(1, 24, "abcdef"), "ghi", "abcdefghi", ""},
      {"8 bits, then a list", 1, 8, WaveFile(1, 8, "abc", list), "de", "abcde", list},
      {"16 bits, then a list", 2, 16, WaveFile(2, 16, "abcd", list), "efgh", "abcdefgh", list},
      {"size left open", 1, 16, WaveFile(1, 16, "abcd").replace(40, 4, U32(UINT32_MAX)), "ef",
       "abcdef", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileText(path_.View(), c.old_file);
    const TestFrame frame =
        Make(AudioProps(c.channels, c.bits), Bytes(c.added.begin(), c.added.end()));
    ASSERT_OK(frame->FrameAudioSaveToFile(path_, true));
    EXPECT_EQ(ReadFileText(path_.View()), WaveFile(c.channels, c.bits, c.samples, c.after));

    ASSERT_OK(frame->FrameAudioLoadFile(path_, 0, -1));
    EXPECT_EQ(AudioOf<Bytes>(frame), Bytes(c.samples.begin(), c.samples.end()));
  }
}

TEST_F(AudioFile, AppendRefusesAFileThatItCannotKeepWhole) {
  const TestFrame frame = Make(AudioProps(1), {1});
  const std::string adpcm = WaveFile(1, 4, "ab").replace(20, 1, "\2");
  // In order: trailing bytes too few for a chunk header, a chunk that claims 9 bytes but has 5, a
  // chunk name with a control character, samples cut off after 3 of 6 bytes, no WAV file at all, a
  // compressed format (tag 2), and RF64 without its ds64 chunk.
  for (const std::string& old_file :
       {WaveFile(1, 16, "abcd", "xyz"), WaveFile(1, 16, "abcd", "LIST"s + U32(9) + "short"),
        WaveFile(1, 16, "abcd", "LI\1T"s + U32(0)), WaveFile(1, 16, "abcdef").substr(0, 47),
        "a text, not audio"s, adpcm, "RF64"s + WaveFile(1, 16, "abcd").substr(4)}) {
    WriteFileText(path_.View(), old_file);
    EXPECT_RESULT(frame->FrameAudioSaveToFile(path_, true), kInvalidData);
    EXPECT_EQ(ReadFileText(path_.View()), old_file);
  }
}

std::u16string SoundPath(std::u16string_view name) {
  return (std::filesystem::path(VERDIQ_TEST_SOUNDS) / name).u16string();
}

// Files of other programs with chunks before their samples: a JUNK chunk before the format, a
// comment that puts the samples past the first kibibyte, and the ds64 chunk of RF64.
TEST_F(AudioFile, LoadsAndAppendsToFilesWithChunksBeforeTheirSamples) {
  const Shorts added = {1,  -1, 2,  -2, 3,  -3, 4,  -4, 5,   -5, 6,
                        -6, 7,  -7, 8,  -8, 9,  -9, 10, -10, 11, -11};
  const std::string added_bytes(reinterpret_cast<const char*>(added.data()), added.size() * 2);
  for (const std::u16string name : {u"junk", u"comment", u"rf64"}) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    // The samples as sox reads them.
    const std::string samples = ReadFileText(SoundPath(name + u".raw"));
    WriteFileText(path_.View(), ReadFileText(SoundPath(name + u".wav")));
    const TestFrame frame = MakeEmptyFrame(*factory_);
    ASSERT_OK(frame->FrameAudioLoadFile(path_, 0, -1));
    const Q_AUD_PROPS props = PropsOf(frame);
    EXPECT_EQ(std::tie(props.nChannels, props.nSamplesPerSec, props.nBitsPerSample),
              std::tuple(2, 48000, 16));
    EXPECT_EQ(AudioOf<Bytes>(frame), Bytes(samples.begin(), samples.end()));

    ASSERT_OK(Make(AudioProps(2), added)->FrameAudioSaveToFile(path_, true));
    ASSERT_OK(frame->FrameAudioLoadFile(path_, 0, -1));
    const std::string all = samples + added_bytes;
    EXPECT_EQ(AudioOf<Bytes>(frame), Bytes(all.begin(), all.end()));
  }
}

TEST_F(AudioFile, AFileThatWasCutShortEndsInSilence) {
  const TestFrame frame = Make(AudioProps(1), {1, 2, 3, 4});
  ASSERT_OK(frame->FrameAudioSaveToFile(path_, false));
  // Cuts off the last two samples while the header still promises four. Loading goes by the header
  // and fills the gap with silence, even when the start lies wholly in the missing part.
  std::filesystem::resize_file(path_.View(), std::filesystem::file_size(path_.View()) - 4);
  ASSERT_OK(frame->FrameAudioLoadFile(path_, 1, -1));
  EXPECT_EQ(AudioOf(frame), (Shorts{2, 0, 0}));
  ASSERT_OK(frame->FrameAudioLoadFile(path_, 3, -1));
  EXPECT_EQ(AudioOf(frame), Shorts{0});
}

TEST_F(AudioFile, LoadsAReadOnlyFile) {
  namespace fs = std::filesystem;
  ASSERT_OK(Make(AudioProps(1, kFloatBits), Floats{0.25f}).qv->QVAudioSaveToFile(path_, false));
  const TestFrame frame = MakeEmptyFrame(*factory_);
  fs::permissions(path_.View(), fs::perms::owner_read);
  // A failure here must not end the test, or the file would stay read-only.
  EXPECT_OK(frame.qv->QVAudioLoadFromFile(path_, 0, -1));
  fs::permissions(path_.View(), fs::perms::owner_all);
  EXPECT_EQ(AudioOf<Floats>(frame), Floats{0.25f});
}

TEST_F(AudioFile, FailuresLeaveTheFramesAudio) {
  const TestFrame frame = Make(AudioProps(1), {1, 2});
  EXPECT_RESULT(MakeEmptyFrame(*factory_)->FrameAudioSaveToFile(path_, false), kInvalidMedia);
  EXPECT_RESULT(frame->FrameAudioSaveToFile(nullptr, true), kPathNotFound);
  // Has to run before the save below creates the file.
  EXPECT_RESULT(frame->FrameAudioLoadFile(path_, 0, -1), kFileNotFound);
  EXPECT_RESULT(frame->FrameAudioLoadFile(nullptr, 0, -1), E_INVALIDARG);
  ASSERT_OK(frame->FrameAudioSaveToFile(path_, false));
  EXPECT_RESULT(frame->FrameAudioLoadFile(path_, -1, -1), E_INVALIDARG);
  // A start equal to the length, here 2, is already past the end. INT64_MAX must give the same
  // answer, although its offset in bytes does not fit into 64 bits.
  EXPECT_RESULT(frame->FrameAudioLoadFile(path_, 2, -1), kEndOfData);
  EXPECT_RESULT(frame->FrameAudioLoadFile(path_, INT64_MAX, -1), kEndOfData);
  EXPECT_EQ(AudioOf(frame), (Shorts{1, 2}));
}

}  // namespace
}  // namespace verdiq
