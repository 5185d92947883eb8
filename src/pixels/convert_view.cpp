/*
 * Converts a picture between pixel formats without resizing it. ConvertView cuts both views to
 * their common size and picks one path: copying planes, writing RGB, writing packed YUV,
 * rearranging 4:2:0 chroma or writing planar YUV. Apart from the plain copy, the paths walk the
 * target in runs and let a RunReader bring the source into a layout that the kernels take. The
 * plain copy has to be tested first, because the writers rely on not getting one. An interlaced
 * picture goes through the same choice once for each field when just one side is 4:2:0.
 */
#include "pixels/convert_view.h"

#include <algorithm>
#include <cstring>

#include "pixels/pixel_format.h"
#include "pixels/run_reader.h"
#include "platform/result.h"

namespace verdiq {
namespace {

// Calls `convert` with each run of the picture. The runs of two neighbouring rows follow each
// other, the upper first, so that 4:2:0 chroma can be made from both.
template <typename Convert>
void ForEachRun(const PictureView& view, Convert convert) {
  // A height of 5 gives the rows 0 and 1, then 2 and 3, then 4 alone.
  for (int top = 0; top < view.height; top += 2) {
    for (int x = 0; x < view.width; x += std::min(kLongestRun, view.width - x)) {
      for (int y = top; y < std::min(top + 2, view.height); ++y) {
        convert(Run{x, y, std::min(kLongestRun, view.width - x)});
      }
    }
  }
}

void CopyPlanes(const ConstPictureView& source, const PictureView& target, int planes) {
  for (int i = 0; i < planes; ++i) {
    const size_t bytes = PlaneRowBytes(target, i);
    for (int y = 0; y < target.planes[i].height; ++y) {
      std::memcpy(target.planes[i].Row(y), source.planes[i].Row(y), bytes);
    }
  }
}

// Whether the source has a chroma sample for each one that the target needs.
bool ChromaCovers(const ConstPictureView& source, const PictureView& target) {
  // A source with fewer samples must not be copied plane by plane, since the copy is sized by the
  // target and would read past the source's chroma.
  return source.planes[1].width >= target.planes[1].width &&
         source.planes[1].height >= target.planes[1].height;
}

bool IsPlainCopy(const ConstPictureView& source, const PictureView& target) {
  // The fourth byte of RGB32 is not alpha, so this pair has to reach WriteRgb, which makes the
  // pixels opaque.
  if (source.format == eQFCC_RGB32 && target.format == eQFCC_ARGB32) return false;
  // Planes are copied by index, so I420 and YV12 count as alike although their codes differ. NV12
  // has two planes and matches neither.
  const bool three_420_planes = IsPlanar420(source.format) && IsPlanar420(target.format) &&
                                PlaneCount(source.format) == PlaneCount(target.format);
  return (IsSameFourCC(source.format, target.format) || three_420_planes) &&
         ChromaCovers(source, target);
}

// The writers below get no picture that is a plain copy, so a read into the target always lands
// there.
void WriteRgb(const ConstPictureView& source, const PictureView& target) {
  const ColorKernels& kernels = ColorKernelsFor();
  RunReader reader(source, source.matrix);
  RunBuffer<4> pixels;
  ForEachRun(target, [&](const Run& run) {
    uint8_t* out = RunStart(target, run);
    if (target.format == eQFCC_RGB24) {
      kernels.rgb32_to_rgb24(reader.ReadRgb32(run, pixels.bytes), out, run.count);
    } else if (target.format == eQFCC_r210) {
      kernels.rgb32_to_r210(reader.ReadRgb32(run, pixels.bytes), out, run.count);
    } else if (source.format == eQFCC_RGB32) {
      // The source already has the right layout, so it is read in place, and only its fourth byte
      // needs replacing.
      kernels.make_opaque(RunStart(source, run), out, run.count);
    } else {
      reader.ReadRgb32(run, out);
    }
  });
}

void WritePackedYuv(const ConstPictureView& source, const PictureView& target) {
  const ColorKernels& kernels = ColorKernelsFor();
  RunReader reader(source, target.matrix);
  RunBuffer<2> pairs;
  ForEachRun(target, [&](const Run& run) {
    uint8_t* out = RunStart(target, run);
    if (target.format == eQFCC_v210) {
      kernels.uyvy_to_v210(reader.Read422(run, kUyvyOrder, pairs.bytes), out, run.Pairs());
    } else {
      reader.Read422(run, PairOrderOf(target.format), out);
    }
  });
}

// Stores CbCr pairs into chroma row `y`, as far as the planes reach.
void StoreChroma(const PictureView& target, const Run& run, int y, const uint8_t* chroma) {
  const int first = run.x / 2;
  const int count = std::min(run.Pairs(), target.planes[1].width - first);
  // Chroma planes may be rounded down. With 5 rows and 2 chroma rows, row 4 asks for chroma row 2,
  // which is dropped here.
  if (count <= 0 || y >= target.planes[1].height) return;
  if (target.format == eQFCC_NV12) {
    // Interleaved pairs take two bytes for every two pixels, so the byte offset is x itself: a run
    // at 64 starts at pair 32, byte 64.
    std::memcpy(target.planes[1].Row(y) + run.x, chroma, 2 * static_cast<size_t>(count));
  } else {
    ColorKernelsFor().deinterleave(chroma, target.planes[1].Row(y) + first,
                                   target.planes[2].Row(y) + first, count);
  }
}

void WritePlanar(const ConstPictureView& source, const PictureView& target) {
  const ColorKernels& kernels = ColorKernelsFor();
  RunReader reader(source, target.matrix);
  RunBuffer<2> pairs;
  RunBuffer<1> chroma[2];
  ForEachRun(target, [&](const Run& run) {
    const uint8_t* yuy2 = reader.Read422(run, kYuy2Order, pairs.bytes);
    // Even rows fill slot 0 and odd rows slot 1. This relies on ForEachRun giving the upper and
    // lower run of the same x in direct succession.
    uint8_t* own = chroma[run.y % 2].bytes;
    kernels.deinterleave(yuy2, RunStart(target, run), own, run.count);
    // A lone last pixel has only brought its Cb along.
    if (run.count % 2 != 0) own[run.count] = yuy2[2 * run.count + 1];

    if (!IsPlanar420(target.format)) {
      StoreChroma(target, run, run.y, own);
    } else if (run.y % 2 == 1 || run.y == target.height - 1) {
      // After an odd row this averages both slots. A last row without a partner is even, so its
      // own slot is slot 0 and it is averaged with itself, which changes nothing.
      kernels.average(chroma[0].bytes, own, own, 2 * run.Pairs());
      StoreChroma(target, run, run.y / 2, own);
    }
  });
}

// Between two 4:2:0 formats the chroma is only rearranged; a way through 4:2:2 would blur it.
void Rearrange420(const ConstPictureView& source, const PictureView& target) {
  CopyPlanes(source, target, 1);
  RunReader reader(source, source.matrix);
  RunBuffer<1> chroma;
  ForEachRun(target, [&](const Run& run) {
    // One chroma row serves two luma rows, so the upper row's run does the work for both.
    if (run.y % 2 != 0) return;
    StoreChroma(target, run, run.y / 2, reader.ReadChromaRow(run, run.y / 2, chroma.bytes));
  });
}

}  // namespace

bool IsConvertible(eQFCC format) {
  return (IsPackedPixelFormat(format) && format != eQFCC_RGB8) || IsPlanar420(format) ||
         format == kFccY422;
}

HRESULT ConvertView(const ConstPictureView& whole_source, const PictureView& whole_target) {
  if (!IsConvertible(whole_source.format) || !IsConvertible(whole_target.format)) {
    return kNoConverter;
  }
  const RECT common = {0, 0, std::min(whole_source.width, whole_target.width),
                       std::min(whole_source.height, whole_target.height)};
  const ConstPictureView source = CutView(whole_source, common);
  const PictureView target = CutView(whole_target, common);

  if (IsPlainCopy(source, target)) {
    CopyPlanes(source, target, PlaneCount(target.format));
  } else if (IsRGBPixelFormat(target.format)) {
    WriteRgb(source, target);
  } else if (IsPackedPixelFormat(target.format)) {
    WritePackedYuv(source, target);
  } else if (IsPlanar420(source.format) && IsPlanar420(target.format)) {
    Rearrange420(source, target);
  } else {
    // What remains has a planar target: 4:2:0 from another kind of source, or planar 4:2:2.
    WritePlanar(source, target);
  }
  return S_OK;
}

HRESULT ConvertInterlacedView(const ConstPictureView& source, const PictureView& target) {
  constexpr int kRowsForChromaInBothFields = 4;
  // When both sides or neither are 4:2:0, no chroma is merged or spread between rows, so the
  // fields cannot mix and the frame is converted whole. With fewer than 4 rows, a field would lack
  // the two rows that a 4:2:0 chroma row covers.
  if (IsPlanar420(source.format) == IsPlanar420(target.format) ||
      std::min(source.height, target.height) < kRowsForChromaInBothFields) {
    return ConvertView(source, target);
  }
  RETURN_IF_FAILED(ConvertView(FieldView(source, 0), FieldView(target, 0)));
  return ConvertView(FieldView(source, 1), FieldView(target, 1));
}

ConstPictureView Relabelled(ConstPictureView view, eQFCC format) {
  if (IsSameFourCC(view.format, format)) view.format = format;
  return view;
}

}  // namespace verdiq
