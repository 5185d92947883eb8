// Decibels, and a gain that changes linearly over a block of samples.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

namespace verdiq {

inline double DbToAmplitude(double db) { return std::pow(10.0, db / 20.0); }
inline double AmplitudeToDb(double amplitude) { return 20.0 * std::log10(amplitude); }

// The level that fills up `db` to full scale; silence where `db` is above that already.
double ComplementDb(double db);

// False for NaN and for a level beyond what a float holds. Minus infinity is silence, and valid.
inline bool IsValidLevel(double db) { return DbToAmplitude(db) <= FLT_MAX; }

// Sample i is multiplied by start + i × slope.
struct GainRamp {
  double start = 1.0;
  double slope = 0.0;

  // Reaches `db_end` one sample after the block, where the next block's ramp starts.
  static GainRamp FromDb(double db_start, double db_end, size_t samples);

  GainRamp Complement() const { return {1.0 - start, -slope}; }
  bool IsUnity() const { return start == 1.0 && slope == 0.0; }
  bool IsAboveZeroWithin(size_t samples) const;
};

// How 16-bit samples are scaled: by the gain × `unity` as a 16-bit integer, and then back by
// `fraction_bits`.
struct FixedPointGain {
  double unity;
  int fraction_bits;
};

inline constexpr FixedPointGain kMixGain = {32767.0 / 32, 10};  // reaches about 32
inline constexpr FixedPointGain kLevelGain = {256.0, 8};        // reaches about 128

// `fixed_point` serves int16_t only, so that callers need not tell the two sample types apart.
template <typename Sample>
void ApplyGain(std::span<Sample> samples, GainRamp gain, FixedPointGain fixed_point);

}  // namespace verdiq
