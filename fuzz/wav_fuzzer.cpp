// The input as a WAV file: read from any position, appended to, and read again.
#include "support/objects.h"

namespace verdiq::fuzz {

void Fuzz(Input input) {
  const int64_t start = input.Rarely() ? input.Raw<int64_t>() : input.Int();
  const int32_t samples = input.Int();
  const Bstr path(WriteScratchFile(u"input.wav", input.Rest()));

  ComPtr<IQFrame_I> frame;
  NewFactory()->FramesAlloc(0, 0, nullptr, frame.Put());
  const Frame audio = Query<IQVFrame>(frame);
  const Q_AUD_PROPS stereo = {2, 48000, 16, 0};
  audio->QVAudioAlloc(&stereo, 16);

  Outcome outcome;
  audio->QVAudioLoadFromFile(path, start, samples);
  AddFrame(audio.Get(), outcome);
  if (FAILED(audio->QVAudioSaveToFile(path, /*append=*/true))) return;
  Check(audio->QVAudioLoadFromFile(path, 0, -1) == S_OK, "saved audio can be loaded");
}

}  // namespace verdiq::fuzz
