#include "primitives/sample_convert.h"

#include <cstring>

#include "primitives/sample_rounding.h"

namespace verdiq {
namespace {

constexpr int32_t kInt24Max = 0x7FFFFF;

// Three little-endian bytes.
struct Int24 {
  uint8_t bytes[3];

  static Int24 From(int32_t value) {
    return {{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
             static_cast<uint8_t>(value >> 16)}};
  }
  int32_t value() const {
    return static_cast<int8_t>(bytes[2]) * 65536 + bytes[1] * 256 + bytes[0];
  }
};

// An integer range reaches one step further down than up. Centring it maps its two ends onto
// exactly ±1.0, and the way back gives every integer again.
float CentredToFloat(int32_t value, int32_t max) {
  return static_cast<float>((value + 0.5) / (max + 0.5));
}

int32_t FloatToCentred(float value, int32_t max) {
  return RoundSaturated(value * (max + 0.5) - 0.5, -max - 1, max);
}

constexpr auto kUnchanged = [](auto sample) { return sample; };
constexpr auto kInt32ToFloat = [](int32_t x) { return ToSample<float>(x * 0x1p-31); };
constexpr auto kFloatToInt32 = [](float x) { return ToSample<int32_t>(x * 0x1p31); };

template <typename Stored, typename Sample, typename Convert>
void Gather(const uint8_t* first, size_t step, std::span<Sample> channel, Convert convert) {
  for (size_t i = 0; i < channel.size(); ++i) {
    Stored stored;
    std::memcpy(&stored, first + i * step, sizeof stored);
    channel[i] = convert(stored);
  }
}

template <typename Stored, typename Sample, typename Convert>
void Scatter(std::span<const Sample> channel, uint8_t* first, size_t step, Convert convert) {
  for (size_t i = 0; i < channel.size(); ++i) {
    const auto stored = static_cast<Stored>(convert(channel[i]));
    std::memcpy(first + i * step, &stored, sizeof stored);
  }
}

}  // namespace

void ReadSamples(SampleFormat format, const uint8_t* first, size_t step,
                 std::span<int16_t> channel) {
  switch (format) {
    case SampleFormat::kInt16:
      return Gather<int16_t>(first, step, channel, kUnchanged);
    case SampleFormat::kInt24:
      return Gather<Int24>(first, step, channel,
                           [](Int24 x) { return ToSample<int16_t>(x.value() * 0x1p-8); });
    case SampleFormat::kInt32:
      return Gather<int32_t>(first, step, channel,
                             [](int32_t x) { return ToSample<int16_t>(x * 0x1p-16); });
    case SampleFormat::kFloat:
      // The inverse of the way up, so that 16-bit samples come back from float as they were.
      return Gather<float>(first, step, channel, [](float x) {
        return static_cast<int16_t>(FloatToCentred(x, INT16_MAX));
      });
  }
}

void ReadSamples(SampleFormat format, const uint8_t* first, size_t step, std::span<float> channel) {
  switch (format) {
    case SampleFormat::kInt16:
      return Gather<int16_t>(first, step, channel,
                             [](int16_t x) { return CentredToFloat(x, INT16_MAX); });
    case SampleFormat::kInt24:
      return Gather<Int24>(first, step, channel,
                           [](Int24 x) { return CentredToFloat(x.value(), kInt24Max); });
    case SampleFormat::kInt32:
      return Gather<int32_t>(first, step, channel, kInt32ToFloat);
    case SampleFormat::kFloat:
      return Gather<float>(first, step, channel, kUnchanged);
  }
}

void WriteSamples(std::span<const int16_t> channel, SampleFormat format, uint8_t* first,
                  size_t step) {
  switch (format) {
    case SampleFormat::kInt16:
      return Scatter<int16_t>(channel, first, step, kUnchanged);
    case SampleFormat::kInt24:
      return Scatter<Int24>(channel, first, step, [](int16_t x) { return Int24::From(x * 256); });
    case SampleFormat::kInt32:
      return Scatter<int32_t>(channel, first, step, [](int16_t x) { return x * 65536; });
    case SampleFormat::kFloat:
      return Scatter<float>(channel, first, step, [](int16_t x) { return x * 0x1p-15; });
  }
}

void WriteSamples(std::span<const float> channel, SampleFormat format, uint8_t* first,
                  size_t step) {
  switch (format) {
    case SampleFormat::kInt16:
      return Scatter<int16_t>(channel, first, step,
                              [](float x) { return FloatToCentred(x, INT16_MAX); });
    case SampleFormat::kInt24:
      return Scatter<Int24>(channel, first, step,
                            [](float x) { return Int24::From(FloatToCentred(x, kInt24Max)); });
    case SampleFormat::kInt32:
      return Scatter<int32_t>(channel, first, step, kFloatToInt32);
    case SampleFormat::kFloat:
      return Scatter<float>(channel, first, step, kUnchanged);
  }
}

void WriteInt32SamplesKeeping(std::span<const float> channel, const uint8_t* original,
                              size_t original_step, uint8_t* first, size_t step) {
  for (size_t i = 0; i < channel.size(); ++i) {
    int32_t stored = 0;
    std::memcpy(&stored, original + i * original_step, sizeof stored);
    if (kInt32ToFloat(stored) != channel[i]) stored = kFloatToInt32(channel[i]);
    std::memcpy(first + i * step, &stored, sizeof stored);
  }
}

}  // namespace verdiq
