// WAV files to and from libsndfile, and writes that the system breaks off.

#include <sndfile.h>
#include <sys/resource.h>

#include <csignal>
#include <memory>

#include "audio/audio_buffer.h"
#include "audio/wav_file.h"
#include "platform/unicode.h"
#include "support/audio_samples.h"
#include "support/check.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

using SoundFile = std::unique_ptr<SNDFILE, int (*)(SNDFILE*)>;

// A sample format in both vocabularies: `bits` as AudioProps takes it, `encoding` as libsndfile's
// subtype.
struct Layout {
  int32_t channels;
  int32_t bits;
  int encoding;
};

constexpr Layout kLayouts[] = {{1, 16, SF_FORMAT_PCM_16},        {2, 16, SF_FORMAT_PCM_16},
                               {6, 16, SF_FORMAT_PCM_16},        {1, 24, SF_FORMAT_PCM_24},
                               {2, 32, SF_FORMAT_PCM_32},        {2, kFloatBits, SF_FORMAT_FLOAT},
                               {40, kFloatBits, SF_FORMAT_FLOAT}};
// An odd count: 24-bit mono then has 303 bytes of samples, and a RIFF chunk of odd length needs a
// padding byte after it.
constexpr size_t kSamples = 101;

class WavExchange : public testing::Test {
 protected:
  // The file is closed when the returned pointer goes. After a failed open the pointer is null,
  // and sf_strerror(nullptr) tells why.
  SoundFile Open(int mode, SF_INFO* info) const {
    return {sf_open(Utf16ToUtf8(path_).c_str(), mode, info), sf_close};
  }

  // One sine runs through the interleaved values, so neighbouring channels differ and a swapped
  // channel or a shifted sample shows.
  static Floats Signal(const Layout& layout) {
    return Sine<float>(3001, 0.9, kSamples * layout.channels);
  }

  // Changes only the bit depth, by way of a buffer. The audio has to be at the default rate of
  // AudioProps, because Read refuses any other rate than the buffer's.
  static std::vector<uint8_t> Convert(ConstAudioView audio, int32_t bits) {
    QAudioBuffer2 buffer;
    const Q_AUD_PROPS props = AudioProps(audio.props.nChannels, bits);
    std::vector<uint8_t> bytes(AudioSize(props, audio.Samples()));
    EXPECT_OK(buffer.Write(audio));
    EXPECT_OK(buffer.Read({props, bytes}));
    return bytes;
  }

  // The tolerance is a little over three steps of a 16-bit sample, 1 / 32768 each. A failed ASSERT
  // leaves only this function, and the calling test goes on.
  static void ExpectSignal(const float* samples, const Layout& layout) {
    const Floats signal = Signal(layout);
    for (size_t i = 0; i < signal.size(); ++i) ASSERT_NEAR(samples[i], signal[i], 1e-4) << i;
  }

  // Declared ahead of path_, which is initialised from it.
  TempFolder folder_;
  const std::u16string path_ = folder_ / u"exchange.wav";
};

TEST_F(WavExchange, AnotherReaderTakesEachLayoutAfterAnAppend) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(testing::Message() << layout.channels << " × " << layout.bits);
    const std::vector<uint8_t> bytes =
        Convert({AudioProps(layout.channels, kFloatBits), BytesOf(Signal(layout))}, layout.bits);
    const ConstAudioView audio = {AudioProps(layout.channels, layout.bits), bytes};
    // In 24-bit mono the first 33 samples take 99 bytes, so the append has to continue from an odd
    // length, over the padding byte.
    ASSERT_OK(WavFileWrite(path_, audio.Slice(0, 33)));
    ASSERT_OK(WavFileAppend(path_, audio.Slice(33, kSamples - 33)));

    SF_INFO info{};
    const SoundFile file = Open(SFM_READ, &info);
    ASSERT_TRUE(file) << sf_strerror(nullptr);
    EXPECT_EQ(info.samplerate, 48000);
    // The mask removes the container type, which may be the plain or the extensible one.
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, layout.encoding);
    ASSERT_EQ(info.channels, layout.channels);
    Floats samples(kSamples * layout.channels);
    ASSERT_EQ(info.frames, kSamples);
    ASSERT_EQ(sf_readf_float(file.get(), samples.data(), kSamples), kSamples);
    ExpectSignal(samples.data(), layout);
  }
}

TEST_F(WavExchange, ReadsAnotherWritersPlainAndExtensibleFiles) {
  for (const int container : {SF_FORMAT_WAV, SF_FORMAT_WAVEX}) {
    for (const Layout& layout : kLayouts) {
      SCOPED_TRACE(testing::Message() << layout.channels << " × " << layout.bits);
      // The fields are frames, samplerate, channels, format, sections and seekable.
      SF_INFO info = {0, 48000, layout.channels, container | layout.encoding, 0, 0};
      // The temporary file is closed at the end of this statement, which completes the header
      // before the reader opens the path.
      ASSERT_EQ(sf_writef_float(Open(SFM_WRITE, &info).get(), Signal(layout).data(), kSamples),
                kSamples);

      WavReader reader;
      ASSERT_OK(reader.Open(path_));
      ASSERT_TRUE(WavPropsEqual(reader.Props(), AudioProps(layout.channels, layout.bits)));
      ASSERT_EQ(reader.Samples(), kSamples);
      std::vector<uint8_t> bytes(AudioSize(reader.Props(), kSamples));
      ASSERT_OK(reader.Read(0, bytes));
      const std::vector<uint8_t> floats = Convert({reader.Props(), bytes}, kFloatBits);
      ExpectSignal(reinterpret_cast<const float*>(floats.data()), layout);
    }
  }
}

TEST_F(WavExchange, AnAppendKeepsAnotherWritersOddDataAndChunks) {
  // The old samples take 3, 5, 9, 9 and 16 bytes. The odd ones are followed by a padding byte,
  // which must not end up between old and new samples; with a title, a whole chunk stands in the
  // way as well.
  const struct {
    Layout layout;
    int old_samples;
    const char* title;
  } cases[] = {{{1, 8, SF_FORMAT_PCM_U8}, 3, nullptr},
               {{1, 8, SF_FORMAT_PCM_U8}, 5, "a title"},
               {{1, 24, SF_FORMAT_PCM_24}, 3, nullptr},
               {{3, 24, SF_FORMAT_PCM_24}, 1, "a title"},
               {{2, 16, SF_FORMAT_PCM_16}, 4, "a title"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layout.channels << " × " << c.layout.bits << ", "
                                    << c.old_samples << (c.title ? " and a title" : ""));
    const Floats signal = Signal(c.layout);
    {
      SF_INFO info = {0, 48000, c.layout.channels, SF_FORMAT_WAV | c.layout.encoding, 0, 0};
      // Closed at the end of the block, so that the sizes and the title are on disk before the
      // append looks at the file.
      const SoundFile file = Open(SFM_WRITE, &info);
      ASSERT_TRUE(file) << sf_strerror(nullptr);
      ASSERT_EQ(sf_writef_float(file.get(), signal.data(), c.old_samples), c.old_samples);
      // Set after the samples, the title goes in a chunk that follows them.
      if (c.title) {
        ASSERT_EQ(sf_set_string(file.get(), SF_STR_TITLE, c.title), 0);
      }
    }
    // The rest of the signal, in bytes of the same format.
    {
      const std::string other = Utf16ToUtf8(folder_ / u"rest.wav");
      SF_INFO rest_info = {0, 48000, c.layout.channels, SF_FORMAT_WAV | c.layout.encoding, 0, 0};
      const SoundFile rest(sf_open(other.c_str(), SFM_WRITE, &rest_info), sf_close);
      // The offset counts floats, not samples: 4 old stereo samples skip 8 values, and 97 samples
      // remain.
      ASSERT_EQ(sf_writef_float(rest.get(), signal.data() + c.old_samples * c.layout.channels,
                                kSamples - c.old_samples),
                kSamples - c.old_samples);
    }
    WavReader rest;
    ASSERT_OK(rest.Open(folder_ / u"rest.wav"));
    std::vector<uint8_t> added(AudioSize(rest.Props(), rest.Samples()));
    ASSERT_OK(rest.Read(0, added));
    // The bytes go over as libsndfile encoded them. Had the reader's props differed from those of
    // the old file, the append would have started the file anew, and the count of frames below
    // would fall short of 101.
    ASSERT_OK(WavFileAppend(path_, {rest.Props(), added}));

    SF_INFO info{};
    const SoundFile file = Open(SFM_READ, &info);
    ASSERT_TRUE(file) << sf_strerror(nullptr);
    ASSERT_EQ(info.frames, kSamples);
    Floats samples(kSamples * c.layout.channels);
    ASSERT_EQ(sf_readf_float(file.get(), samples.data(), kSamples), kSamples);
    // For 8 bits this allows two steps of 1 / 128.
    const float step = c.layout.bits == 8 ? 1 / 64.0f : 1e-4f;  // libsndfile truncates to 8 bits
    for (size_t i = 0; i < samples.size(); ++i) ASSERT_NEAR(samples[i], signal[i], step) << i;
    if (c.title) {
      EXPECT_STREQ(sf_get_string(file.get(), SF_STR_TITLE), c.title);
    }
  }
}

TEST_F(WavExchange, AWriteThatBreaksOffLosesNothing) {
  // 2000 bytes, twice the limit set below, whereas the files made first stay well under it: 100
  // samples give 244 bytes with the header.
  const Shorts samples(1000, 7);
  const ConstAudioView audio = {AudioProps(1), BytesOf(samples)};
  ASSERT_OK(WavFileWrite(path_, audio.Slice(0, 100)));
  const std::string before = ReadFileText(path_);
  // And one with a chunk after its samples, which an append moves.
  const std::u16string titled = folder_ / u"titled.wav";
  {
    SF_INFO info = {0, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0, 0};
    const SoundFile file(sf_open(Utf16ToUtf8(titled).c_str(), SFM_WRITE, &info), sf_close);
    ASSERT_EQ(sf_write_short(file.get(), samples.data(), 99), 99);
    ASSERT_EQ(sf_set_string(file.get(), SF_STR_TITLE, "a title"), 0);
  }
  const std::string titled_before = ReadFileText(titled);

  rlimit usual{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &usual), 0);
  // Only the soft limit is lowered. A process without privileges could not raise the hard one
  // again.
  const rlimit tight = {1000, usual.rlim_max};
  // By default this signal ends the process. Ignored, it lets the write fail with an error that
  // the functions can return.
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  // The results are only collected here and checked once the limit is lifted, because it holds for
  // the whole process, including a log that the test runner may be writing.
  const HRESULT results[] = {WavFileAppend(path_, audio), WavFileWrite(path_, audio),
                             WavFileAppend(folder_ / u"new.wav", audio),
                             WavFileAppend(titled, audio)};
  setrlimit(RLIMIT_FSIZE, &usual);
  std::signal(SIGXFSZ, handler);

  for (const HRESULT result : results) EXPECT_RESULT(result, kFileTooLarge);
  EXPECT_EQ(ReadFileText(path_), before);
  EXPECT_EQ(ReadFileText(titled), titled_before);
  // The two files from before: the failed append to new.wav leaves neither that file nor a
  // temporary one behind.
  EXPECT_EQ(folder_.CountEntries(), 2);
}

}  // namespace
}  // namespace verdiq
