// Audio as one block for each channel: the form in which gain, mixing and metering work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace verdiq {

inline constexpr int kMaxAudioChannels = 128;

// 16-bit audio is worked on as it is, every wider format as float.
enum class PlanarForm { kInt16, kFloat };

// The element of a channel that QChannelsBuffer::Visit hands out.
template <typename Span>
using SampleOf = typename std::remove_cvref_t<Span>::value_type;

// Channels of one form and one length. It has no lock of its own.
class QChannelsBuffer {
 public:
  PlanarForm Form() const { return form_; }
  int ChannelCount() const { return static_cast<int>(channels_.size()); }
  size_t SampleCount() const { return channels_.empty() ? 0 : samples_; }
  size_t ChannelSize() const { return SampleCount() * SampleSize(); }

  // Replaces the contents with silence.
  void Allocate(PlanarForm form, int channels, size_t samples);

  // Keeps the samples that still fit and adds silence.
  void Resize(size_t samples);

  // Drops channels from the end or adds silent ones, up to kMaxAudioChannels. The others stay where
  // they are, since a host may hold pointers to them.
  void SetChannels(int count);

  // Empties every channel and keeps its memory.
  void Reset() noexcept;

  // A channel that does not exist reads as silence, and what is written to it is lost.
  uint8_t* ChannelPtr(int index);

  // `index` is below ChannelCount(), and `Sample` the type of Form().
  template <typename Sample>
  std::span<Sample> Channel(int index) {
    return {reinterpret_cast<Sample*>(channels_[static_cast<size_t>(index)].data()), samples_};
  }
  template <typename Sample>
  std::span<const Sample> Channel(int index) const {
    return {reinterpret_cast<const Sample*>(channels_[static_cast<size_t>(index)].data()),
            samples_};
  }

  // Calls `action` with the channel as a span of int16_t or of float.
  template <typename Action>
  auto Visit(int index, Action action) {
    return form_ == PlanarForm::kInt16 ? action(Channel<int16_t>(index))
                                       : action(Channel<float>(index));
  }
  template <typename Action>
  auto Visit(int index, Action action) const {
    return form_ == PlanarForm::kInt16 ? action(Channel<int16_t>(index))
                                       : action(Channel<float>(index));
  }

 private:
  size_t SampleSize() const {
    return form_ == PlanarForm::kInt16 ? sizeof(int16_t) : sizeof(float);
  }

  PlanarForm form_ = PlanarForm::kInt16;
  size_t samples_ = 0;
  std::vector<std::vector<uint8_t>> channels_;
  std::vector<uint8_t> silence_;
};

}  // namespace verdiq
