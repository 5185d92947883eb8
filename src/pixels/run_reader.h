// Reads a picture of any format as RGB32 or as packed 4:2:2, in runs short enough that all the
// steps of a conversion stay in the first-level cache.
#pragma once

#include <cstdint>

#include "pixels/picture_view.h"
#include "pixels/pixel_format.h"
#include "primitives/color_kernels.h"

namespace verdiq {

// A multiple of the v210 group and of the widest vector.
inline constexpr int kLongestRun = 1920;

// `count` pixels of row `y`. `x` is a multiple of `kLongestRun`.
struct Run {
  int x;
  int y;
  int count;

  int Pairs() const { return (count + 1) / 2; }
};

template <int kBytesPerPixel>
struct RunBuffer {
  alignas(64) uint8_t bytes[kLongestRun * kBytesPerPixel];
};

// Where the run lies in the picture's first plane.
template <typename Byte>
Byte* RunStart(const BasicPictureView<Byte>& view, const Run& run) {
  return view.planes[0].Row(run.y) + (run.x == 0 ? 0 : UsedRowBytes(view.format, run.x));
}

// The byte order of a packed 4:2:2 format; for any other, the order that it is easiest read in.
PairOrder PairOrderOf(eQFCC format);

// Each read returns the run where it lies when the picture already has the form asked for, and
// otherwise writes it into `buffer` and returns that.
class RunReader {
 public:
  // `matrix` serves reads that cross between RGB and YUV.
  RunReader(const ConstPictureView& source, ColorMatrix matrix)
      : source_(source), matrix_(matrix), kernels_(ColorKernelsFor()) {}

  const uint8_t* ReadRgb32(const Run& run, uint8_t* buffer);
  const uint8_t* Read422(const Run& run, PairOrder order, uint8_t* buffer);

  // The CbCr pairs of a planar picture that lie in the run's columns and in chroma row `y`. The
  // nearest sample stands in for one that an odd-sized picture lacks.
  const uint8_t* ReadChromaRow(const Run& run, int y, uint8_t* buffer) const;

 private:
  const uint8_t* ReadOwn422(const Run& run, uint8_t* buffer);
  const uint8_t* ReadChromaAtLuma(const Run& run);

  const ConstPictureView source_;
  const ColorMatrix matrix_;
  const ColorKernels& kernels_;
  RunBuffer<4> between_steps_;
  RunBuffer<1> near_chroma_;
  RunBuffer<1> far_chroma_;
};

}  // namespace verdiq
