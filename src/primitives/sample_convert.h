// Moves one audio channel between interleaved samples of any format and a run of 16-bit, float or
// double samples. An integer sample x of n bits stands for the real x / 2^(n - 1): the reals of
// integer audio reach from -1.0 to just below 1.0, and one beyond them saturates on the way back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace verdiq {

enum class SampleFormat { kInt16, kInt24, kInt32, kFloat };

// `first` is the channel's first sample and `step` the distance in bytes to its next. They need no
// alignment.
void ReadSamples(SampleFormat format, const uint8_t* first, size_t step,
                 std::span<int16_t> channel);
void ReadSamples(SampleFormat format, const uint8_t* first, size_t step, std::span<float> channel);

// A double holds every sample of every format exactly.
void ReadSamples(SampleFormat format, const uint8_t* first, size_t step, std::span<double> channel);

void WriteSamples(std::span<const int16_t> channel, SampleFormat format, uint8_t* first,
                  size_t step);
void WriteSamples(std::span<const float> channel, SampleFormat format, uint8_t* first, size_t step);
void WriteSamples(std::span<const double> channel, SampleFormat format, uint8_t* first,
                  size_t step);

// A float holds only 24 bits of a 32-bit integer sample. Writes `channel` in `format`, but where a
// sample still equals what the 32-bit integer at `original` reads as, it is written from that
// integer: unchanged as 32 bits, and rounded once to 24 bits, not first to a float. `original` and
// `original_step` walk a channel of other 32-bit integer audio.
void WriteSamplesKeepingInt32(std::span<const float> channel, const uint8_t* original,
                              size_t original_step, SampleFormat format, uint8_t* first,
                              size_t step);

}  // namespace verdiq
