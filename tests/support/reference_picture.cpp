/*
 * Writes and reads pictures one eight-bit sample at a time. BitOf turns a pixel and a channel into
 * a bit position, and both the painting constructor and At go through it, so they agree on every
 * layout. ReadSample and WriteSample work on the bits at that position, with ByteOf mapping it to
 * a byte. YUV formats pass through Encode on the way in and Decode on the way out, with the matrix
 * that `bt709` selects.
 */
#include "support/reference_picture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace verdiq {
namespace {

bool IsRgb(eQFCC f) {
  return f == eQFCC_ARGB32 || f == eQFCC_RGB32 || f == eQFCC_RGB24 || f == eQFCC_r210;
}

bool Is420(eQFCC f) { return f == eQFCC_I420 || f == eQFCC_YV12 || f == eQFCC_NV12; }

int ShortestRow(eQFCC f, int width) {
  if (Is420(f)) return width;
  // Rows come in whole groups of 48 pixels and 128 bytes: a width of 50 takes two groups, 256
  // bytes.
  if (f == eQFCC_v210) return (width + 47) / 48 * 128;
  if (f == eQFCC_r210) return (width + 63) / 64 * 256;
  const int pixel_bytes = f == eQFCC_RGB24 ? 3 : IsRgb(f) ? 4 : 2;
  // Rounds up to a multiple of 4: five RGB24 pixels are 15 bytes and take 16.
  return (width * pixel_bytes + 3) / 4 * 4;
}

size_t BufferSize(const Q_VID_PROPS& p) {
  // The factor is 3/2 for 4:2:0, whose chroma adds half the luma, and 2/2 for the rest. The height
  // counts without its sign.
  return size_t{1} * p.nRowBytes * std::abs(p.nHeight) * (Is420(p.fccType) ? 3 : 2) / 2;
}

// The first of the eight bits that hold a channel (R, G, B or Y, Cb, Cr) of a pixel. An r210 word
// counts as if it were little-endian.
size_t BitOf(const Q_VID_PROPS& p, int x, int y, int channel) {
  const eQFCC f = p.fccType;
  const int height = std::abs(p.nHeight);
  const size_t stride = p.nRowBytes;
  const size_t row = stride * (IsRgb(f) && p.nHeight > 0 ? height - 1 - y : y);
  // Blue starts at bit 0 of the word, green at 10 and red at 20. The last 2 skips the low bits of
  // the ten, so red is read from bit 22.
  if (f == eQFCC_r210) return 8 * (row + 4 * x) + 10 * (2 - channel) + 2;
  if (IsRgb(f)) return 8 * (row + (f == eQFCC_RGB24 ? 3 : 4) * x + 2 - channel);
  if (Is420(f)) {
    if (channel == 0) return 8 * (row + x);
    const size_t luma = stride * height;
    // The last column of an odd width has no chroma of its own and shares the sample before: with
    // a stride of 5, column 4 uses sample 1, not 2.
    const size_t cx = std::min<size_t>(x / 2, stride / 2 - 1);
    // The chroma rows of an interlaced picture belong to its two fields in turn.
    const int fields = p.eInterlace == eQI_Field1First || p.eInterlace == eQI_Field2First ? 2 : 1;
    // Row 5 of a progressive picture uses chroma row 2. Interlaced, rows 5 and 7 share chroma row
    // 3, while rows 4 and 6 share row 2.
    int cy = y / (2 * fields) * fields + y % fields;
    // Rows left over at the bottom fall back to the last chroma row of their field: row 5 of 6
    // interlaced rows goes from 3 to 1.
    if (cy >= height / 2) cy -= fields;
    if (f == eQFCC_NV12) return 8 * (luma + cy * stride + 2 * cx + channel - 1);
    // I420 stores Cb first and YV12 stores Cr first, so this holds for Cr in the one and for Cb in
    // the other.
    const bool second = (channel == 2) == (f == eQFCC_I420);
    return 8 * (luma + (second ? luma / 4 : 0) + cy * (stride / 2) + cx);
  }
  // Where the first Y, the Cb and the Cr stand among the four samples of a pixel pair. The last
  // case serves UYVY, HDYC and v210.
  const std::array<int, 3> in_pair = f == eQFCC_YUY2   ? std::array{0, 1, 3}
                                     : f == eQFCC_YVYU ? std::array{0, 3, 1}
                                                       : std::array{1, 0, 2};
  const int sample = (channel == 0 ? 2 * x : x / 2 * 4) + in_pair[channel];
  // A v210 word holds three samples of ten bits: sample 7 is the second in word 2 and starts at
  // bit 64 + 10 + 2 = 76 of the row.
  return 8 * row + (f == eQFCC_v210 ? sample / 3 * 32 + sample % 3 * 10 + 2 : 8 * sample);
}

size_t ByteOf(const Q_VID_PROPS& p, size_t bit) {
  // Flips the byte order within each four-byte word, which undoes the little-endian view that
  // BitOf takes of r210: byte 2 becomes byte 1.
  return bit / 8 ^ (p.fccType == eQFCC_r210 ? 3 : 0);
}

int ReadSample(const ReferencePicture& picture, size_t bit) {
  int window = picture.bytes[ByteOf(picture.props, bit)];
  // A ten-bit format can spread the sample over two bytes. The second is read only then, since an
  // aligned sample may be the last byte of the buffer.
  if (bit % 8 != 0) window |= picture.bytes[ByteOf(picture.props, bit + 8)] << 8;
  return window >> bit % 8 & 0xFF;
}

void WriteSample(ReferencePicture& picture, size_t bit, int value) {
  // Bit by bit, so that the neighbouring channels in a shared byte keep their values.
  for (int i = 0; i < 8; ++i) {
    uint8_t& byte = picture.bytes[ByteOf(picture.props, bit + i)];
    const int place = (bit + i) % 8;
    byte = static_cast<uint8_t>((byte & ~(1 << place)) | (value >> i & 1) << place);
  }
}

// The shares of red and blue in luma, from which both matrices follow.
struct LumaShares {
  double r, b;
};
LumaShares SharesOf(bool bt709) {
  return bt709 ? LumaShares{0.2126, 0.0722} : LumaShares{0.299, 0.114};
}

int ToByte(double value) { return std::clamp(static_cast<int>(std::lround(value)), 0, 255); }

// Luma spans 16 to 235 and chroma 16 to 240: white gives 235, 128, 128, and pure blue has a Cb of
// 128 + 112 = 240.
std::array<int, 3> Encode(const Rgba& c, bool bt709) {
  const LumaShares k = SharesOf(bt709);
  const double y = k.r * c.r + (1 - k.r - k.b) * c.g + k.b * c.b;
  return {ToByte(16 + y * 219 / 255), ToByte(128 + (c.b - y) / (1 - k.b) * 112 / 255),
          ToByte(128 + (c.r - y) / (1 - k.r) * 112 / 255)};
}

Rgba Decode(const std::array<int, 3>& samples, bool bt709) {
  const LumaShares k = SharesOf(bt709);
  const double y = (samples[0] - 16) * 255.0 / 219;
  const double b = y + (samples[1] - 128) * (1 - k.b) * 255 / 112;
  const double r = y + (samples[2] - 128) * (1 - k.r) * 255 / 112;
  // Green is what remains of luma once red and blue have taken their shares. Samples were rounded
  // on the way in, so a colour may come back slightly off.
  return {ToByte(r), ToByte((y - k.r * r - k.b * b) / (1 - k.r - k.b)), ToByte(b)};
}

// Pixels are stored as blue, green, red, alpha, so alpha is the byte after red. Meant for ARGB32
// alone.
size_t AlphaOf(const Q_VID_PROPS& p, int x, int y) { return BitOf(p, x, y, 0) / 8 + 1; }

}  // namespace

std::string FormatName(eQFCC format) {
  if (format == eQFCC_ARGB32) return "ARGB32";
  if (format == eQFCC_RGB32) return "RGB32";
  if (format == eQFCC_RGB24) return "RGB24";
  // The other codes are read as four characters, in the order of their bytes in memory.
  return {reinterpret_cast<const char*>(&format), sizeof format};
}

Painter Ramps(int width, int height) {
  return [=](int x, int y) {
    const double across = (x + 0.5) / width;
    const double down = (y + 0.5) / height;
    // Red stays within 150 to 210, green within 70 to 130 and blue within 20 to 60. The ranges do
    // not meet, so exchanged channels show at every pixel.
    return Rgba{ToByte(150 + 60 * across), ToByte(70 + 60 * down),
                ToByte(60 - 20 * across - 20 * down)};
  };
}

ReferencePicture::ReferencePicture(eQFCC format, int width, int height)
    : bt709(format == eQFCC_HDYC) {
  props.fccType = format;
  props.nWidth = width;
  props.nHeight = height;
  props.nRowBytes = ShortestRow(format, width);
  props.eInterlace = eQI_Progressive;
  bytes.assign(BufferSize(props), 0xAB);
}

ReferencePicture::ReferencePicture(eQFCC format, int width, int height, const Painter& paint)
    : ReferencePicture(format, width, height) {
  // A 4:2:0 picture of one row or column has no room for its colour, only for its luma.
  const int channels = Is420(format) && (width < 2 || std::abs(height) < 2) ? 1 : 3;
  for (int y = 0; y < std::abs(height); ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba c = paint(x, y);
      const std::array<int, 3> samples =
          IsRgb(format) ? std::array{c.r, c.g, c.b} : Encode(c, bt709);
      // Pixels that share a chroma sample overwrite it in turn, and the last one painted decides
      // it. Nothing is averaged, so sharp colour edges do not survive subsampling.
      for (int i = 0; i < channels; ++i) WriteSample(*this, BitOf(props, x, y, i), samples[i]);
      if (format == eQFCC_ARGB32) bytes[AlphaOf(props, x, y)] = static_cast<uint8_t>(c.a);
    }
  }
}

// `stored` must hold all the bytes that BufferSize derives from the props, padding included.
ReferencePicture::ReferencePicture(const Q_VID_PROPS& stored_props, const void* stored)
    : props(stored_props), bt709(stored_props.fccType == eQFCC_HDYC) {
  const auto* first = static_cast<const uint8_t*>(stored);
  bytes.assign(first, first + BufferSize(props));
}

Rgba ReferencePicture::At(int x, int y) const {
  std::array<int, 3> s;
  for (int i = 0; i < 3; ++i) s[i] = ReadSample(*this, BitOf(props, x, y, i));
  if (!IsRgb(props.fccType)) return Decode(s, bt709);
  return {s[0], s[1], s[2], props.fccType == eQFCC_ARGB32 ? bytes[AlphaOf(props, x, y)] : 255};
}

testing::AssertionResult ReferencePicture::Shows(const Painter& expected, int tolerance) const {
  for (int y = 0; y < std::abs(props.nHeight); ++y) {
    for (int x = 0; x < props.nWidth; ++x) {
      const Rgba got = At(x, y);
      const Rgba want = expected(x, y);
      // The tolerance covers colour only; alpha has to match exactly, and counts only for ARGB32.
      if (std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)}) >
              tolerance ||
          (props.fccType == eQFCC_ARGB32 && got.a != want.a)) {
        return testing::AssertionFailure()
               << "pixel " << x << "," << y << " is " << got.r << " " << got.g << " " << got.b
               << " " << got.a << ", not " << want.r << " " << want.g << " " << want.b << " "
               << want.a;
      }
    }
  }
  return testing::AssertionSuccess();
}

void ReferencePicture::InheritMatrix(const ReferencePicture& source) {
  // RGB samples carry no matrix, so after a conversion from RGB the picture keeps the one its own
  // format implies.
  if (!IsRgb(source.props.fccType)) bt709 = source.bt709;
}

}  // namespace verdiq
