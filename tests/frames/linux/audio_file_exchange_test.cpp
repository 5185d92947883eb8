// Another program's view of other programs' WAV files after a frame appended to them.

#include <sndfile.h>

#include <cstring>
#include <memory>

#include "../audio_frames.h"
#include "platform/unicode.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

using AudioFileExchange = AudioFrames;

// Each pass starts from a fresh copy of a sample WAV, appends 11 stereo frames and has libsndfile
// read the result, which must equal the old samples followed by the new.
TEST_F(AudioFileExchange, AnotherReaderTakesAFileWithChunksBeforeItsSamplesAfterAnAppend) {
  TempFolder folder;
  const Bstr path(folder / u"audio.wav");
  const Shorts added = {1,  -1, 2,  -2, 3,  -3, 4,  -4, 5,   -5, 6,
                        -6, 7,  -7, 8,  -8, 9,  -9, 10, -10, 11, -11};
  for (const std::u16string name : {u"junk", u"comment", u"rf64"}) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    const std::filesystem::path sounds(VERDIQ_TEST_SOUNDS);
    const std::string raw = ReadFileText((sounds / (name + u".raw")).u16string());
    // The .raw file holds the WAV's samples as bare 16-bit values in the machine's byte order, two
    // bytes each.
    Shorts expected(raw.size() / 2);
    std::memcpy(expected.data(), raw.data(), raw.size());
    expected.insert(expected.end(), added.begin(), added.end());
    WriteFileText(path.View(), ReadFileText((sounds / (name + u".wav")).u16string()));
    ASSERT_OK(Make(AudioProps(2), added)->FrameAudioSaveToFile(path, true));

    SF_INFO info{};
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(
        sf_open(Utf16ToUtf8(path.View()).c_str(), SFM_READ, &info), sf_close);
    // With no file open, sf_strerror(nullptr) tells why the last sf_open failed.
    ASSERT_TRUE(file) << sf_strerror(nullptr);
    EXPECT_EQ(info.channels, 2);
    // A frame is one sample for each of the two channels. Checking the count first keeps the read
    // below within the buffer.
    ASSERT_EQ(info.frames, static_cast<sf_count_t>(expected.size() / 2));
    Shorts samples(expected.size());
    ASSERT_EQ(sf_readf_short(file.get(), samples.data(), info.frames), info.frames);
    EXPECT_EQ(samples, expected);
  }
}

}  // namespace
}  // namespace verdiq
