#include "audio_frames.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

class AudioFile : public AudioFrames {
 protected:
  TempFolder folder_;
  const Bstr path_{folder_ / u"audio.wav"};
};

TEST_F(AudioFile, FramesBuildOneFileThatLoadsInPieces) {
  ASSERT_OK(Make(AudioProps(2), {9, 9})->FrameAudioSaveToFile(path_, true));
  ASSERT_OK(Make(AudioProps(2), {1, 2, 3, 4})->FrameAudioSaveToFile(path_, false));
  ASSERT_OK(Make(AudioProps(2), {5, 6, 7, 8})->FrameAudioSaveToFile(path_, true));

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

TEST_F(AudioFile, AFileThatWasCutShortEndsInSilence) {
  const TestFrame frame = Make(AudioProps(1), {1, 2, 3, 4});
  ASSERT_OK(frame->FrameAudioSaveToFile(path_, false));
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
  EXPECT_OK(frame.qv->QVAudioLoadFromFile(path_, 0, -1));
  fs::permissions(path_.View(), fs::perms::owner_all);
  EXPECT_EQ(AudioOf<Floats>(frame), Floats{0.25f});
}

TEST_F(AudioFile, FailuresLeaveTheFramesAudio) {
  const TestFrame frame = Make(AudioProps(1), {1, 2});
  EXPECT_RESULT(MakeEmptyFrame(*factory_)->FrameAudioSaveToFile(path_, false), kInvalidMedia);
  EXPECT_RESULT(frame->FrameAudioSaveToFile(nullptr, true), kPathNotFound);
  EXPECT_RESULT(frame->FrameAudioLoadFile(path_, 0, -1), kFileNotFound);
  EXPECT_RESULT(frame->FrameAudioLoadFile(nullptr, 0, -1), E_INVALIDARG);
  ASSERT_OK(frame->FrameAudioSaveToFile(path_, false));
  EXPECT_RESULT(frame->FrameAudioLoadFile(path_, -1, -1), E_INVALIDARG);
  EXPECT_RESULT(frame->FrameAudioLoadFile(path_, 2, -1), kEndOfData);
  EXPECT_RESULT(frame->FrameAudioLoadFile(path_, INT64_MAX, -1), kEndOfData);
  EXPECT_EQ(AudioOf(frame), (Shorts{1, 2}));
}

}  // namespace
}  // namespace verdiq
