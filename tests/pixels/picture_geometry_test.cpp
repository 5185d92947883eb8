#include "pixels/picture_geometry.h"

#include <gtest/gtest.h>

#include <climits>

#include "pixels/letterbox.h"
#include "pixels/picture_view.h"
#include "support/reference_picture.h"

namespace verdiq {
namespace {

Q_VID_PROPS Props(eQFCC format, int width, int height, eQInterlace interlace = eQI_Progressive) {
  Q_VID_PROPS props = ReferencePicture(format, width, 1).props;
  props.nHeight = height;
  props.eInterlace = interlace;
  return props;
}

// The displayed rows of the whole that a part of it shows, top first.
std::vector<int> RowsOf(const Q_VID_PROPS& whole, const PicturePart& part) {
  const int height = std::abs(whole.nHeight);
  const bool bottom_up = whole.nHeight > 0;
  std::vector<int> rows;
  for (int i = 0; i < std::abs(part.props.nHeight); ++i) {
    const int stored = (part.offset + i * part.props.nRowBytes) / whole.nRowBytes;
    rows.insert(bottom_up ? rows.begin() : rows.end(), bottom_up ? height - 1 - stored : stored);
  }
  return rows;
}

TEST(PictureGeometry, FieldsAreTheSameDisplayedRowsInBothRowOrders) {
  const std::vector<int> even = {0, 2, 4};
  const std::vector<int> odd = {1, 3, 5};
  for (const int height : {6, -6, 7, -7}) {
    for (const eQInterlace order : {eQI_Field1First, eQI_Field2First}) {
      const Q_VID_PROPS whole = Props(eQFCC_ARGB32, 4, height, order);
      for (const int index : {0, 1}) {
        SCOPED_TRACE(testing::Message() << height << " " << order << " " << index);
        const auto& expected = (index == 0) == (order == eQI_Field1First) ? even : odd;
        EXPECT_EQ(RowsOf(whole, FieldVidProps(whole, index)), expected);
        EXPECT_EQ(RowsOf(whole, CutVidProps(whole, {0, 0, 4, 7}, index + 1)), expected);
      }
    }
  }
}

TEST(PictureGeometry, CutsAreClippedAndAligned) {
  const struct {
    Q_VID_PROPS whole;
    RECT rect;
    int width, height, offset;
  } cases[] = {
      {Props(eQFCC_RGB32, 50, 200), {3, 10, 20, 100}, 17, 90, 100 * 200 + 12},
      {Props(eQFCC_RGB24, 50, -200), {3, 10, 20, 100}, 17, -90, 10 * 152 + 9},
      {Props(eQFCC_UYVY, 50, 200, eQI_Field1First), {3, 11, 21, 101}, 16, 88, 12 * 100 + 8},
      {Props(eQFCC_v210, 48, 8), {3, 0, 21, 8}, 14, 8, 16},
      {Props(eQFCC_UYVY, 50, 20), {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 50, 20, 0},
      {Props(eQFCC_UYVY, 50, 20), {60, 30, 70, 40}, 0, 0, 0},
      {Props(eQFCC_I420, 50, 20), {2, 2, 8, 8}, 50, 20, 0},
  };
  for (const auto& c : cases) {
    const PicturePart part = CutVidProps(c.whole, c.rect);
    EXPECT_EQ(std::tuple(part.props.nWidth, part.props.nHeight, part.offset),
              std::tuple(c.width, c.height, c.offset));
    EXPECT_EQ(part.props.nRowBytes, c.whole.nRowBytes);
  }
  const Q_VID_PROPS cut = CutVidProps(Props(eQFCC_UYVY, 64, 48), {0, 0, 32, 12}).props;
  EXPECT_EQ(std::tuple(cut.nAspectX, cut.nAspectY), std::tuple(8, 3));
}

TEST(PictureExtent, EndsAtTheLastPixelAndIsZeroForNonsense) {
  const Q_VID_PROPS whole = Props(eQFCC_ARGB32, 10, -4);
  EXPECT_EQ(PictureExtent(whole), 160);
  EXPECT_EQ(PictureExtent(CutVidProps(whole, {2, 1, 5, 4}).props), 2 * 40 + 12);
  EXPECT_EQ(PictureExtent(FieldVidProps(whole, 1).props), 120);
  EXPECT_EQ(PictureExtent(Props(eQFCC_v210, 7, 2)), 128 + 32);
  EXPECT_EQ(PictureExtent(Props(eQFCC_I420, 5, 3)), 15 + 3 + 2);

  Q_VID_PROPS short_rows = Props(eQFCC_NV12, 10, 4);
  short_rows.nRowBytes = 9;
  Q_VID_PROPS wide = whole;
  wide.nWidth = INT_MAX;
  for (const Q_VID_PROPS& props :
       {short_rows, wide, Props(eQFCC_ARGB32, 10, INT_MIN), Props(eQFCC_I420, 40000, 40000),
        Props(eQFCC_GPU_RGB444, 4, 4)}) {
    EXPECT_EQ(PictureExtent(props), 0);
  }
}

struct Shape {
  int width, height;
  int16_t aspect_x = 0, aspect_y = 0;
};

Q_VID_PROPS Shaped(const Shape& shape, eQScaleType type) {
  Q_VID_PROPS props = Props(eQFCC_UYVY, shape.width, shape.height);
  props.nAspectX = shape.aspect_x;
  props.nAspectY = shape.aspect_y;
  props.eScaleType = type;
  return props;
}

TEST(Letterbox, LandsOnTheRowsThatKeepTheShape) {
  using Edges = std::array<int, 4>;
  const struct {
    Shape from, to;
    eQScaleType type;
    Edges source, target;
  } cases[] = {
      {{720, 576, 4, 3}, {720, 576, 16, 9}, eQST_Default, {0, 72, 720, 504}, {0, 0, 720, 576}},
      {{1920, 1080}, {720, 576, 4, 3}, eQST_Default, {0, 0, 1920, 1080}, {0, 72, 720, 504}},
      {{1440, 1080}, {1280, 720}, eQST_Default, {0, 0, 1440, 1080}, {160, 0, 1120, 720}},
      {{2048, 1080}, {1920, 1080}, eQST_Default, {64, 0, 1984, 1080}, {0, 0, 1920, 1080}},
      {{1920, 540}, {1920, 1080}, eQST_Default, {0, 0, 1920, 540}, {0, 0, 1920, 1080}},
      {{100, 50}, {60, 80}, eQST_NoScale, {20, 0, 80, 50}, {0, 16, 60, 64}},
      {{100, 50}, {60, 80}, eQST_None, {0, 0, 100, 50}, {0, 0, 60, 80}},
      {{1000, 2}, {10, 10}, eQST_LetterBox, {0, 0, 1000, 2}, {0, 4, 10, 6}},
  };
  const auto edges = [](const RECT& r) { return Edges{r.left, r.top, r.right, r.bottom}; };
  for (const auto& c : cases) {
    const ConvertRects rects = LetterboxRects(Shaped(c.from, eQST_Default), Shaped(c.to, c.type));
    EXPECT_EQ(edges(rects.source), c.source);
    EXPECT_EQ(edges(rects.target), c.target);
  }
}

}  // namespace
}  // namespace verdiq
