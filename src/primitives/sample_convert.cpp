/*
 * Copies one channel between strided bytes and a span with two loops, `Gather` for reading and
 * `Scatter` for writing. The overloads below only pick, by format, the type as it is stored and
 * the conversion applied to each sample. Float and double spans share `ReadReal` and `WriteReal`,
 * while 16-bit spans have conversions of their own. The span's size alone sets how many samples
 * are moved, so the byte side must reach that far. `ScatterKeepingInt32` stands apart, because it
 * walks a second channel beside the one it writes.
 */
#include "primitives/sample_convert.h"

#include <cstring>

#include "primitives/sample_rounding.h"

namespace verdiq {
namespace {

constexpr int32_t kInt24Max = 0x7FFFFF;

// Three little-endian bytes.
struct Int24 {
  // An array of bytes has size 3 and no padding, so the copies below step over exactly one sample
  // and leave its neighbour alone.
  uint8_t bytes[3];

  // Keeps the low 24 bits, so the value must already be in range: 0x800000 would read back as
  // -8388608.
  static Int24 From(int32_t value) {
    return {{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
             static_cast<uint8_t>(value >> 16)}};
  }
  // Only the top byte is signed, and the lower two add to it. FE FF FF gives -65536 + 65280 + 254
  // = -2.
  int32_t value() const {
    return static_cast<int8_t>(bytes[2]) * 65536 + bytes[1] * 256 + bytes[0];
  }
};

// One scale serves every width, as in other programs' float audio: an integer sample x of n bits is
// the float x / 2^(n - 1). 16- and 24-bit samples so become floats exactly and silence stays 0, and
// the product by the same power of two, rounded and saturated, gives each of them back.
constexpr double kInt16Scale = 0x1p15;
constexpr double kInt24Scale = 0x1p23;
constexpr double kInt32Scale = 0x1p31;

constexpr auto kUnchanged = [](auto sample) { return sample; };

// From an integer sample to a real one, and back with rounding and saturation.
template <typename Real>
constexpr auto kToReal = [](auto x, double scale) { return ToSample<Real>(x / scale); };
// 1.0 becomes 32768 and saturates to 32767, while -1.0 reaches -32768 exactly.
constexpr auto kToInt16 = [](auto x) { return ToSample<int16_t>(x * kInt16Scale); };
// Saturation has to come before `From`, which would wrap 1.0 round to the most negative sample.
constexpr auto kToInt24 = [](auto x) {
  return Int24::From(RoundSaturated(x * kInt24Scale, -kInt24Max - 1, kInt24Max));
};
// The product is a double, which holds the limit 2147483647 exactly; a float would round it up to
// 2^31.
constexpr auto kToInt32 = [](auto x) { return ToSample<int32_t>(x * kInt32Scale); };

// For the second channel of 16-bit stereo, `first` is two bytes into the audio and `step` is 4. An
// empty span reads nothing.
template <typename Stored, typename Sample, typename Convert>
void Gather(const uint8_t* first, size_t step, std::span<Sample> channel, Convert convert) {
  for (size_t i = 0; i < channel.size(); ++i) {
    Stored stored;
    // A copy, since the address may not be aligned for `Stored`.
    std::memcpy(&stored, first + i * step, sizeof stored);
    channel[i] = convert(stored);
  }
}

template <typename Stored, typename Sample, typename Convert>
void Scatter(std::span<const Sample> channel, uint8_t* first, size_t step, Convert convert) {
  for (size_t i = 0; i < channel.size(); ++i) {
    // The cast fixes the type, and with it the number of bytes that the copy writes.
    const auto stored = static_cast<Stored>(convert(channel[i]));
    std::memcpy(first + i * step, &stored, sizeof stored);
  }
}

// The division is done in double and narrowed once. As a float, the 32-bit sample 2147483647
// therefore reads as exactly 1.0, the nearest float.
template <typename Real>
void ReadReal(SampleFormat format, const uint8_t* first, size_t step, std::span<Real> channel) {
  switch (format) {
    case SampleFormat::kInt16:
      return Gather<int16_t>(first, step, channel,
                             [](int16_t x) { return kToReal<Real>(x, kInt16Scale); });
    case SampleFormat::kInt24:
      return Gather<Int24>(first, step, channel,
                           [](Int24 x) { return kToReal<Real>(x.value(), kInt24Scale); });
    case SampleFormat::kInt32:
      return Gather<int32_t>(first, step, channel,
                             [](int32_t x) { return kToReal<Real>(x, kInt32Scale); });
    case SampleFormat::kFloat:
      // Float samples are neither scaled nor limited, so values beyond 1.0 pass through. Widening
      // to double is exact.
      return Gather<float>(first, step, channel, [](float x) { return Real{x}; });
  }
}

// The integer formats saturate and turn NaN into 0. The float format does neither, and only
// narrows a double.
template <typename Real>
void WriteReal(std::span<const Real> channel, SampleFormat format, uint8_t* first, size_t step) {
  switch (format) {
    case SampleFormat::kInt16:
      return Scatter<int16_t>(channel, first, step, kToInt16);
    case SampleFormat::kInt24:
      return Scatter<Int24>(channel, first, step, kToInt24);
    case SampleFormat::kInt32:
      return Scatter<int32_t>(channel, first, step, kToInt32);
    case SampleFormat::kFloat:
      return Scatter<float>(channel, first, step, [](Real x) { return ToSample<float>(x); });
  }
}

// A 32-bit integer sample to 24 bits, rounded once.
constexpr auto kInt32ToInt24 = [](int32_t x) {
  // 0x7FFFFFFF × 2^-8 is just above 8388607 and needs the clamp.
  return Int24::From(RoundSaturated(x * 0x1p-8, -kInt24Max - 1, kInt24Max));
};

// Scatter, but a sample that equals what its 32-bit original reads as is written from that
// original.
template <typename FromInt32, typename FromFloat>
void ScatterKeepingInt32(std::span<const float> channel, const uint8_t* original,
                         size_t original_step, uint8_t* first, size_t step, FromInt32 from_int32,
                         FromFloat from_float) {
  for (size_t i = 0; i < channel.size(); ++i) {
    int32_t stored = 0;
    std::memcpy(&stored, original + i * original_step, sizeof stored);
    // The 32-bit sample 16777217 reads as the float for 16777216. If the channel still holds that
    // float, 16777217 itself goes to `from_int32`; going by the float would lose the last bit. A
    // NaN equals nothing and so takes the other way. Both conversions must return the same type,
    // whose size is what gets written.
    const auto written = kToReal<float>(stored, kInt32Scale) == channel[i] ? from_int32(stored)
                                                                           : from_float(channel[i]);
    std::memcpy(first + i * step, &written, sizeof written);
  }
}

}  // namespace

void ReadSamples(SampleFormat format, const uint8_t* first, size_t step,
                 std::span<int16_t> channel) {
  switch (format) {
    case SampleFormat::kInt16:
      return Gather<int16_t>(first, step, channel, kUnchanged);
    case SampleFormat::kInt24:
      // Ties go to even: 128 is half a step and becomes 0, while 384 is one and a half and becomes
      // 2.
      return Gather<Int24>(first, step, channel,
                           [](Int24 x) { return ToSample<int16_t>(x.value() * 0x1p-8); });
    case SampleFormat::kInt32:
      // The largest samples lie a fraction above 32767 after scaling and are clamped to it.
      return Gather<int32_t>(first, step, channel,
                             [](int32_t x) { return ToSample<int16_t>(x * 0x1p-16); });
    case SampleFormat::kFloat:
      return Gather<float>(first, step, channel, kToInt16);
  }
}

// Each widening is exact, so reading the result back as 16 bits returns the same sample. Even
// -32768 × 65536 still fits an int.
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
      return Scatter<float>(channel, first, step,
                            [](int16_t x) { return kToReal<float>(x, kInt16Scale); });
  }
}

void ReadSamples(SampleFormat format, const uint8_t* first, size_t step, std::span<float> channel) {
  ReadReal(format, first, step, channel);
}

void ReadSamples(SampleFormat format, const uint8_t* first, size_t step,
                 std::span<double> channel) {
  ReadReal(format, first, step, channel);
}

void WriteSamples(std::span<const float> channel, SampleFormat format, uint8_t* first,
                  size_t step) {
  WriteReal(channel, format, first, step);
}

void WriteSamples(std::span<const double> channel, SampleFormat format, uint8_t* first,
                  size_t step) {
  WriteReal(channel, format, first, step);
}

// The comparison relies on `ReadSamples` using the same `kToReal<float>` and scale. If one changed
// without the other, untouched samples would no longer match their originals.
void WriteSamplesKeepingInt32(std::span<const float> channel, const uint8_t* original,
                              size_t original_step, SampleFormat format, uint8_t* first,
                              size_t step) {
  switch (format) {
    case SampleFormat::kInt24:
      return ScatterKeepingInt32(channel, original, original_step, first, step, kInt32ToInt24,
                                 kToInt24);
    case SampleFormat::kInt32:
      return ScatterKeepingInt32(channel, original, original_step, first, step, kUnchanged,
                                 kToInt32);
    // 16-bit and float targets are written from `channel` alone, and `original` is not read.
    default:
      return WriteSamples(channel, format, first, step);
  }
}

}  // namespace verdiq
