/*
 * Converts samples between stored integer or float formats and channels of 16-bit integers, floats
 * or doubles. Read and Write wrap ReadSamples and WriteSamples with a step of four bytes, so one
 * vector type can hold samples of any width. The tests pin rounding, scaling and saturation at the
 * limits, and then require that round trips return the same numbers.
 */
#include "primitives/sample_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace verdiq {
namespace {

using Ints = std::vector<int32_t>;
using Shorts = std::vector<int16_t>;
using Floats = std::vector<float>;
using enum SampleFormat;

// Every stored sample gets four bytes; a narrower one lies in the low ones.
template <typename Channel, typename Stored = Ints>
Channel Read(SampleFormat format, const Stored& stored) {
  Channel channel(stored.size());
  ReadSamples(format, reinterpret_cast<const uint8_t*>(stored.data()), 4, std::span(channel));
  return channel;
}

template <typename Stored = Ints, typename Channel>
Stored Write(const Channel& channel, SampleFormat format) {
  Stored stored(channel.size());
  WriteSamples(std::span(channel), format, reinterpret_cast<uint8_t*>(stored.data()), 4);
  if constexpr (std::is_same_v<Stored, Ints>) {
    const int spare_bits = format == kInt16 ? 16 : format == kInt24 ? 8 : 0;
    // A narrow sample fills only the low bytes of a zeroed word. Shifting up and back extends its
    // sign: a 16-bit -1 is stored as 0x0000FFFF and becomes -1 again.
    for (int32_t& value : stored) value = value << spare_bits >> spare_bits;
  }
  return stored;
}

TEST(SampleConvert, NarrowingTo16BitsRoundsTiesToEvenAndSaturates) {
  // Narrowing divides by 256. 128 is the tie 0.5 and goes to 0, 384 is 1.5 and goes to 2, while
  // 129 lies past the tie and gives 1. The largest input would round to 32768 and has to saturate.
  EXPECT_EQ(Read<Shorts>(kInt24, {8388607, -8388608, 128, 384, 129, -128, -384}),
            (Shorts{32767, -32768, 0, 2, 1, 0, -2}));
  EXPECT_EQ(Read<Shorts>(kInt32, {INT32_MAX, INT32_MIN, 32768, 98304, 32769, -98304}),
            (Shorts{32767, -32768, 0, 2, 1, -2}));
  // Full scale is 32768, so 0.5 gives 16384 and 1 is already one too many. NaN becomes silence, 0.
  EXPECT_EQ(Read<Shorts>(kFloat, Floats{1, -1, 0.5f, 1.5f, INFINITY, -9, NAN}),
            (Shorts{32767, -32768, 16384, 32767, 32767, -32768, 0}));
}

TEST(SampleConvert, IntegersBecomeFloatsOnTheScaleOfTheirWidth) {
  // Dividing by 32768 makes the lowest sample exactly -1, while the highest stays one step below
  // 1.
  EXPECT_EQ(Read<Floats>(kInt16, {32767, -32768, 0, 1}), (Floats{1 - 0x1p-15f, -1, 0, 0x1p-15f}));
  EXPECT_EQ(Read<Floats>(kInt24, {8388607, -8388608, 0, -1}),
            (Floats{1 - 0x1p-23f, -1, 0, -0x1p-23f}));
  // A float rounds the largest 32-bit sample up to 1.0, which saturates on the way back.
  EXPECT_EQ(Read<Floats>(kInt32, {INT32_MAX, INT32_MIN, 0, 1}), (Floats{1, -1, 0, 0x1p-31f}));
  EXPECT_EQ(Write(Read<Floats>(kInt32, {INT32_MAX}), kInt32), Ints{INT32_MAX});
}

TEST(SampleConvert, FloatsSaturateAtTheIntegerLimits) {
  // 1 and -1 are not alike: -1 is the lowest integer exactly, but 1 is one step above the highest
  // and must saturate like 1.5.
  const Floats floats = {1, -1, 1.5f, -INFINITY, 0, NAN, -0.5f};
  EXPECT_EQ(Write(floats, kInt16), (Ints{32767, -32768, 32767, -32768, 0, 0, -16384}));
  EXPECT_EQ(Write(floats, kInt24), (Ints{8388607, -8388608, 8388607, -8388608, 0, 0, -4194304}));
  EXPECT_EQ(Write(floats, kInt32),
            (Ints{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, 0, 0, -(1 << 30)}));
}

TEST(SampleConvert, Widening16BitsScalesByPowersOfTwo) {
  const Shorts shorts = {32767, -32768, -1};
  // The added low bits are zeros, so full scale becomes 32767 * 256 = 8388352 and not the 24-bit
  // limit 8388607.
  EXPECT_EQ(Write(shorts, kInt24), (Ints{8388352, -8388608, -256}));
  EXPECT_EQ(Write(shorts, kInt32), (Ints{2147418112, INT32_MIN, -65536}));
  EXPECT_EQ(Write<Floats>(shorts, kFloat), (Floats{1 - 0x1p-15f, -1, -0x1p-15f}));
}

TEST(SampleConvert, IntegersSurviveTheWayThroughFloat) {
  const struct {
    SampleFormat format;
    // Each run covers 65536 consecutive values: all of the 16-bit ones, and for 24 bits the
    // bottom, the stretch around zero and the top. A float's 24-bit significand holds them all
    // exactly.
    int32_t first;
  } runs[] = {{kInt16, -32768}, {kInt24, -8388608}, {kInt24, -32768}, {kInt24, 8388608 - 65536}};
  for (const auto& run : runs) {
    Ints values(65536);
    std::iota(values.begin(), values.end(), run.first);
    EXPECT_TRUE(Write(Read<Floats>(run.format, values), run.format) == values) << run.first;
  }
  // And from float channels taken for 16-bit ones.
  Ints values(65536);
  std::iota(values.begin(), values.end(), -32768);
  const Shorts shorts(values.begin(), values.end());
  // This way the scaling down to floats and the rounding to 16 bits must cancel out for every
  // value.
  EXPECT_TRUE(Read<Shorts>(kFloat, Read<Floats>(kInt16, values)) == shorts);

  // Doubles hold 32-bit samples whole.
  using Doubles = std::vector<double>;
  const Ints deep = {INT32_MAX, INT32_MIN, 0x12345679, -0x12345679, 1, 0};
  // 0x12345679 is odd and 29 bits long, so a detour through float would lose its low bits and show
  // here.
  EXPECT_EQ(Read<Doubles>(kInt32, deep)[2], 0x12345679 * 0x1p-31);
  EXPECT_EQ(Write(Read<Doubles>(kInt32, deep), kInt32), deep);
}

}  // namespace
}  // namespace verdiq
