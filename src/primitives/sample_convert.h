// Moves one audio channel between interleaved samples of any format and a run of 16-bit or float
// samples. Float samples have full scale ±1.0, integer samples that of their width.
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

void WriteSamples(std::span<const int16_t> channel, SampleFormat format, uint8_t* first,
                  size_t step);
void WriteSamples(std::span<const float> channel, SampleFormat format, uint8_t* first, size_t step);

}  // namespace verdiq
