/*
 * Turns a run of pixels into RGB32 or packed 4:2:2 by chaining kernels. A YUV picture first
 * becomes 4:2:2 in its own order, with chroma fetched and, for 4:2:0, blended if it is planar; a
 * second kernel then converts or reorders that. The member buffers hold only steps in between, so
 * a result lies in the picture or in the caller's buffer.
 */
#include "pixels/run_reader.h"

#include <algorithm>
#include <cstring>

namespace verdiq {

PairOrder PairOrderOf(eQFCC format) {
  if (format == eQFCC_YVYU) return kYvyuOrder;
  const bool chroma_first = format == eQFCC_UYVY || format == eQFCC_HDYC || format == eQFCC_v210;
  // v210 counts as UYVY because its kernel unpacks to that; planar formats get luma first because
  // `ReadOwn422` interleaves them so.
  return chroma_first ? kUyvyOrder : kYuy2Order;
}

const uint8_t* RunReader::ReadRgb32(const Run& run, uint8_t* buffer) {
  if (IsRgb32(source_.format)) return RunStart(source_, run);
  if (source_.format == eQFCC_RGB24) {
    kernels_.rgb24_to_rgb32(RunStart(source_, run), buffer, run.count);
  } else if (source_.format == eQFCC_r210) {
    kernels_.r210_to_rgb32(RunStart(source_, run), buffer, run.count);
  } else {
    kernels_.yuv422_to_rgb32(ReadOwn422(run, between_steps_.bytes), buffer, run.count,
                             PairOrderOf(source_.format), matrix_);
  }
  return buffer;
}

const uint8_t* RunReader::Read422(const Run& run, PairOrder order, uint8_t* buffer) {
  const PairOrder own_order = PairOrderOf(source_.format);
  if (IsRGBPixelFormat(source_.format)) {
    kernels_.rgb32_to_yuv422(ReadRgb32(run, between_steps_.bytes), buffer, run.count, order,
                             matrix_);
  } else if (order != own_order) {
    kernels_.reorder_yuv422(ReadOwn422(run, between_steps_.bytes), buffer, run.Pairs(), own_order,
                            order);
  } else {
    return ReadOwn422(run, buffer);
  }
  return buffer;
}

const uint8_t* RunReader::ReadChromaRow(const Run& run, int y, uint8_t* buffer) const {
  const ConstPlane& cb = source_.planes[1];
  if (cb.IsEmpty()) {
    std::memset(buffer, kChromaOffset, 2 * static_cast<size_t>(run.Pairs()));
    return buffer;
  }
  // `ReadChromaAtLuma` asks for row -1 at the top and may ask for one past the last; the edge row
  // then blends with itself.
  y = std::clamp(y, 0, cb.height - 1);
  const int first = std::min(run.x / 2, cb.width - 1);
  const int count = std::min(run.Pairs(), cb.width - first);
  if (source_.format == eQFCC_NV12) {
    const uint8_t* stored = cb.Row(y) + 2 * first;
    if (count == run.Pairs()) return stored;
    std::memcpy(buffer, stored, 2 * static_cast<size_t>(count));
  } else {
    kernels_.interleave(cb.Row(y) + first, source_.planes[2].Row(y) + first, buffer, count);
  }
  // Reading two bytes back repeats the last CbCr pair: with 2 of 3 pairs stored, bytes 4 and 5
  // copy bytes 2 and 3.
  for (int i = 2 * count; i < 2 * run.Pairs(); ++i) buffer[i] = buffer[i - 2];
  return buffer;
}

// A YUV picture as packed 4:2:2 in the order that `PairOrderOf` gives for its format.
const uint8_t* RunReader::ReadOwn422(const Run& run, uint8_t* buffer) {
  const uint8_t* stored = RunStart(source_, run);
  if (IsPacked422(source_.format)) return stored;
  if (source_.format == eQFCC_v210) {
    kernels_.v210_to_uyvy(stored, buffer, run.Pairs());
    return buffer;
  }
  const uint8_t* chroma = ReadChromaAtLuma(run);
  kernels_.interleave(stored, chroma, buffer, run.count);
  // An odd run still fills its last pair. With 5 pixels the kernel stops after byte 9, so byte 10
  // repeats the last luma and byte 11 takes the Cr in chroma[5].
  if (run.count % 2 != 0) {
    buffer[2 * run.count] = stored[run.count - 1];
    buffer[2 * run.count + 1] = chroma[run.count];
  }
  return buffer;
}

// A 4:2:0 chroma row lies between its two luma rows, so each of them is a quarter of the way to
// the next chroma row on its side.
const uint8_t* RunReader::ReadChromaAtLuma(const Run& run) {
  if (!IsPlanar420(source_.format)) return ReadChromaRow(run, run.y, near_chroma_.bytes);
  const int nearest = run.y / 2;
  // Luma row 4 blends chroma row 2 with row 1; luma row 5 blends it with row 3.
  const int second = run.y % 2 == 0 ? nearest - 1 : nearest + 1;
  kernels_.quarter_towards(ReadChromaRow(run, nearest, near_chroma_.bytes),
                           ReadChromaRow(run, second, far_chroma_.bytes), near_chroma_.bytes,
                           2 * run.Pairs());
  return near_chroma_.bytes;
}

}  // namespace verdiq
