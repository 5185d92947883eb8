/*
 * Mixes an overlay into a target in place, one row of the first plane at a time. The opacity
 * becomes a whole-number level, and the formats and the mask choose the row kernel that applies
 * it. `MixImage_PARGB` checks the target's format itself. The other mixers report no failure, so
 * callers ask `HasConstMixer` or `HasMask8Mixer` first where these apply. Both pictures must have
 * the same size, since the target's alone sets the loops.
 */
#include "imaging/mix_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/numbers.h"
#include "imaging/mask8.h"
#include "pixels/blend_rows.h"
#include "pixels/convert_view.h"
#include "pixels/pixel_format.h"
#include "platform/result.h"

namespace verdiq {
namespace {

// An opacity of 0.3 gives 76.8, rounded to 77. Values outside 0 to 1 are clamped to no effect or
// full effect.
int LevelIn256ths(double opacity) {
  return std::clamp(RoundToInt(kFullLevel * opacity), 0, kFullLevel);
}

// Still counts 256ths, but only even numbers of them.
int LevelIn128ths(double opacity) {
  // An opacity of 0.3 gives 38.4, rounded to 38 and doubled to 76, where `LevelIn256ths` gives 77.
  return 2 * std::clamp(RoundToInt(kFullLevel * opacity / 2), 0, kFullLevel / 2);
}

// YVYU would be taken for a format with its luma second, which is why `HasMask8Mixer` leaves it
// out.
LumaByte LumaByteOf(eQFCC format) {
  return format == eQFCC_YUY2 ? LumaByte::kFirst : LumaByte::kSecond;
}

int RowBytes(const PictureView& view) { return static_cast<int>(PlaneRowBytes(view, 0)); }

// Calls mix(target row, overlay row, y) from the top down.
template <typename Mix>
void ForEachRow(const PictureView& target, const ConstPictureView& overlay, Mix mix) {
  for (int y = 0; y < target.height; ++y) mix(target.planes[0].Row(y), overlay.planes[0].Row(y), y);
}

// For the kernels that take the two rows, a length and a level.
void MixRows(void (*kernel)(uint8_t*, const uint8_t*, int, int), const PictureView& target,
             const ConstPictureView& overlay, int length, int level) {
  ForEachRow(target, overlay,
             [&](uint8_t* t, const uint8_t* s, int) { kernel(t, s, length, level); });
}

void CopyRows(const PictureView& target, const ConstPictureView& overlay) {
  const size_t bytes = PlaneRowBytes(target, 0);
  // Copies the bytes of the pixels alone, not the stride, so the two pictures may have different
  // strides. Their formats must agree.
  ForEachRow(target, overlay, [&](uint8_t* t, const uint8_t* s, int) { std::memcpy(t, s, bytes); });
}

void CompositeOver(const PictureView& target, const ConstPictureView& overlay, int level) {
  MixRows(BlendKernelsFor().over_rgb32, target, overlay, target.width, level);
}

void MixMask8Rows_RGB32(const PictureView& target, const ConstPictureView& overlay,
                        const ConstPlane& mask, int level) {
  ForEachRow(target, overlay, [&](uint8_t* t, const uint8_t* s, int y) {
    BlendKernelsFor().mask_rgb32(t, s, mask.Row(y), target.width, level);
  });
}

void MixMask8Rows_422(const PictureView& target, const ConstPictureView& overlay,
                      const OverlayMask& mask, int level) {
  // Premultiplied colours already contain their alpha, and the plain mask kernel would apply it a
  // second time.
  const auto mix_row = mask.premultiplied ? MixPARGBRow : MixMask8Row;
  ForEachRow(target, overlay, [&](uint8_t* t, const uint8_t* s, int y) {
    mix_row(t, s, mask.bytes.Row(y), target.width, level, LumaByteOf(target.format));
  });
}

void MixConst(const PictureView& target, const ConstPictureView& overlay, int level) {
  if (level == kFullLevel) return CopyRows(target, overlay);
  const auto blend = IsRgb32(target.format) ? BlendRows2 : MixRowWeighted16;
  const int bytes = RowBytes(target);
  ForEachRow(target, overlay, [&](uint8_t* t, const uint8_t* s, int) {
    // The two weights add up to `kFullLevel`, so equal pixels keep their value: a level of 64
    // takes 64 parts of the overlay and 192 of the target. `t` is both an input and the output.
    blend(t, {s, level}, {t, kFullLevel - level}, bytes);
  });
}

// Converts, masks and mixes a few rows at a time, so that the overlay passes through memory once.
HRESULT MixPARGBRows_422(const PictureView& target, const ConstPictureView& overlay, int level) {
  constexpr int kStripRows = 4;
  std::vector<uint8_t> colors_memory;
  std::vector<uint8_t> mask_memory;
  const PictureView colors = LayOutPicture(target.format, target.width, kStripRows, colors_memory);
  const Plane mask = LayOutPicture(eQFCC_RGB8, target.width, kStripRows, mask_memory).planes[0];

  for (int y = 0; y < target.height; y += kStripRows) {
    // The last strip may be shorter: ten rows go as 4, 4 and 2.
    const RECT rows = {0, y, target.width, y + std::min(kStripRows, target.height - y)};
    const ConstPictureView strip = CutView(overlay, rows);
    RETURN_IF_FAILED(ConvertView(strip, colors));
    // The mask is cut to the strip's height because `BuildMask8` stretches to whatever size it is
    // given. Two last rows would otherwise be spread over four and no longer match their colours.
    RETURN_IF_FAILED(BuildMask8(strip, mask.Rows(0, strip.height)));
    MixMask8Rows_422(CutView(target, rows), colors, {mask, /*premultiplied=*/true}, level);
  }
  return S_OK;
}

}  // namespace

HRESULT MixImage_PARGB(const PictureView& target, const ConstPictureView& overlay, double opacity) {
  // Comes before the opacity is looked at, so an unsuitable target fails even at opacity 0.
  if (!HasMask8Mixer(target.format)) return target.format == eQFCC_v210 ? E_FAIL : kNoConverter;
  const int level = LevelIn256ths(opacity);
  if (!IsRgb32(target.format)) return MixPARGBRows_422(target, overlay, level);
  CompositeOver(target, overlay, level);
  return S_OK;
}

void MixImage(const PictureView& target, const ConstPictureView& overlay, double opacity) {
  // No format is checked here, so the caller must pass rows that the RGB24 kernel can take.
  MixRows(BlendKernelsFor().over_rgb24, target, overlay, target.width, LevelIn128ths(opacity));
}

bool HasConstMixer(eQFCC format) {
  return format == eQFCC_RGB24 || IsRgb32(format) || IsPacked422(format);
}

void MixImageConst(const PictureView& target, const ConstPictureView& overlay, double opacity) {
  const int level = LevelIn128ths(opacity);
  // Tested before the full level, so an ARGB32 overlay is composited even at opacity 1 and not
  // copied.
  if (target.format == eQFCC_ARGB32) {
    CompositeOver(target, overlay, level);
  } else if (level == kFullLevel) {
    CopyRows(target, overlay);
  } else {
    // This kernel takes its length in bytes, not in pixels as the compositing ones do.
    MixRows(BlendKernelsFor().cross_fade, target, overlay, RowBytes(target), level);
  }
}

bool HasMask8Mixer(eQFCC format) {
  return IsRgb32(format) || (IsPacked422(format) && format != eQFCC_YVYU);
}

void MixImage_Mask8(const PictureView& target, const ConstPictureView& overlay,
                    const OverlayMask& mask, double opacity) {
  const int level = LevelIn256ths(opacity);
  // An ARGB32 overlay brings its own alpha, so a mask passed with it is ignored. The empty mask
  // must be caught next, before the branches that read mask rows.
  if (overlay.format == eQFCC_ARGB32) {
    CompositeOver(target, overlay, level);
  } else if (mask.bytes.IsEmpty()) {
    MixConst(target, overlay, level);
  } else if (overlay.format == eQFCC_RGB32) {
    MixMask8Rows_RGB32(target, overlay, mask.bytes, level);
  } else {
    MixMask8Rows_422(target, overlay, mask, level);
  }
}

}  // namespace verdiq
