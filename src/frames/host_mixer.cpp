#include "frames/host_mixer.h"

#include <string>

#include "audio/gain.h"
#include "frames/run_flags.h"
#include "platform/result.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

struct MixInput {
  Bstr key;
  Q_AV_PROPS props{};
  int32_t samples = 0;
  Q_TIME time{};
};

HRESULT ReadMixInput(IQVFrame& frame, const std::u16string& key, MixInput* input) {
  input->key = Bstr(key);
  RETURN_IF_FAILED(frame.QVAVPropsGet(&input->props, &input->samples));
  return frame.QVTimeGet(&input->time);
}

// More than a frame's worth left in the queue would come out late, so it is dropped too.
bool StartsRun(IQHostAudioMixer& mixer, const MixInput& input) {
  if (IsBreak(input.time.eFFlags)) return true;
  int32_t queued = 0;
  mixer.QueueSamplesGet(input.key, nullptr, &queued);
  return 0 < input.samples && input.samples < queued;
}

}  // namespace

// What the mixer answers is not looked at: a failure may be no more than a key that is still new to
// it, and the queues must be drained whatever happened before.
HRESULT MixThroughHost(IQHostAudioMixer& mixer, IQVFrame& source, IQVFrame& target,
                       const MixLevels& levels, std::u16string_view name) {
  MixInput from;
  MixInput to;
  RETURN_IF_FAILED(ReadMixInput(source, std::u16string(name) + u".f", &from));
  RETURN_IF_FAILED(ReadMixInput(target, std::u16string(name) + u".t", &to));

  const bool target_starts_run = StartsRun(mixer, to);
  const bool source_starts_run = StartsRun(mixer, from);
  mixer.QueueFormatSet(to.key, &to.props.audProps, target_starts_run);
  mixer.QueueFormatSet(from.key, &to.props.audProps, source_starts_run);
  mixer.QueueAppend(from.key, &source, nullptr);
  mixer.QueueAppend(to.key, &target, nullptr);

  const auto target_db = [&](double db) { return levels.symmetric ? ComplementDb(db) : 0.0; };
  int32_t position = -1;
  mixer.QueueMix(from.key, to.key, &position, levels.db_start, levels.db_end,
                 target_db(levels.db_start), target_db(levels.db_end), nullptr, nullptr);
  mixer.QueueCopyTo(to.key, &target, position, nullptr);
  for (const BSTR key : {from.key.Get(), to.key.Get()}) {
    int32_t discarded = position;
    mixer.QueueDiscard(key, &discarded);
  }
  return S_OK;
}

}  // namespace verdiq
