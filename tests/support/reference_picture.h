// Pictures of all twelve formats, written and read pixel by pixel without the product's code.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "verdiq/frame_records.h"

namespace verdiq {

inline constexpr eQFCC kTwelveFormats[] = {eQFCC_ARGB32, eQFCC_RGB32, eQFCC_RGB24, eQFCC_r210,
                                           eQFCC_YUY2,   eQFCC_UYVY,  eQFCC_HDYC,  eQFCC_YVYU,
                                           eQFCC_v210,   eQFCC_I420,  eQFCC_YV12,  eQFCC_NV12};

std::string FormatName(eQFCC format);

struct Rgba {
  int r, g, b, a = 255;
};

// The colour at a column and a row, counted from the top left as displayed.
using Painter = std::function<Rgba(int x, int y)>;

// Gentle ramps without any symmetry, so that chroma subsampling and scaling keep them while a
// flip or an exchange of channels does not.
Painter Ramps(int width, int height);

struct ReferencePicture {
  // Progressive, with the shortest rows that the format allows and every byte 0xAB. A positive
  // height makes RGB bottom-up.
  ReferencePicture(eQFCC format, int width, int height);
  ReferencePicture(eQFCC format, int width, int height, const Painter& paint);
  // A copy of the picture at `stored`.
  ReferencePicture(const Q_VID_PROPS& stored_props, const void* stored);

  // Alpha is 255 for every format but ARGB32.
  Rgba At(int x, int y) const;

  // Whether no channel of any pixel is further than `tolerance` from the painter's.
  testing::AssertionResult Shows(const Painter& expected, int tolerance) const;

  // Conversions among YUV formats keep the samples, and with them the matrix of their source.
  void InheritMatrix(const ReferencePicture& source);

  Q_VID_PROPS props = {};
  std::vector<uint8_t> bytes;
  bool bt709 = false;
};

}  // namespace verdiq
