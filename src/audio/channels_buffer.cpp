/*
 * Keeps each channel in a byte block of its own and holds all blocks to one shared sample count.
 */
#include "audio/channels_buffer.h"

#include <algorithm>

namespace verdiq {

void QChannelsBuffer::Allocate(PlanarForm form, int channels, size_t samples) {
  // With the blocks emptied first, Resize fills them wholly with zeros. Otherwise old samples
  // would stay and be read in the new form.
  Reset();
  form_ = form;
  SetChannels(channels);
  Resize(samples);
}

void QChannelsBuffer::Resize(size_t samples) {
  // The length changes last, so running out of memory leaves no channel shorter than it says.
  for (std::vector<uint8_t>& channel : channels_) channel.resize(samples * SampleSize());
  samples_ = samples;
}

void QChannelsBuffer::SetChannels(int count) {
  channels_.resize(static_cast<size_t>(std::clamp(count, 0, kMaxAudioChannels)),
                   std::vector<uint8_t>(samples_ * SampleSize()));
}

void QChannelsBuffer::Reset() noexcept {
  for (std::vector<uint8_t>& channel : channels_) channel.clear();
  samples_ = 0;
}

uint8_t* QChannelsBuffer::ChannelPtr(int index) {
  if (index >= 0 && index < ChannelCount()) return channels_[static_cast<size_t>(index)].data();
  // Zeroed again on each such call, so earlier writes to a missing channel never show.
  silence_.assign(ChannelSize(), 0);
  return silence_.data();
}

}  // namespace verdiq
