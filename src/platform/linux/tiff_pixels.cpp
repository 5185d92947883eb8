#include "platform/linux/tiff_pixels.h"

#include <array>
#include <span>
#include <utility>
#include <vector>

namespace verdiq {
namespace {

constexpr size_t kMessageBytes = 1024;

void SwapRedAndBlue(std::span<Bgra> pixels) {
  for (Bgra& pixel : pixels) std::swap(pixel.red, pixel.blue);
}

// What the samples after a pixel's colours mean. The first of them is taken as alpha.
std::span<const uint16_t> ExtraSampleKinds(TIFF* tiff) {
  uint16_t count = 0;
  const uint16_t* kinds = nullptr;
  TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds);
  return {kinds, count};
}

// The library premultiplies straight alpha for some layouts and not for others. Told that the
// samples are premultiplied already, it leaves all of them alone.
AlphaKind PassAlphaThrough(TIFF* tiff) {
  const std::span<const uint16_t> kinds = ExtraSampleKinds(tiff);
  if (kinds.empty() || kinds[0] == EXTRASAMPLE_ASSOCALPHA) return AlphaKind::kPremultiplied;
  std::vector<uint16_t> relabelled(kinds.begin(), kinds.end());
  relabelled[0] = EXTRASAMPLE_ASSOCALPHA;
  TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<int>(relabelled.size()), relabelled.data());
  return AlphaKind::kStraight;
}

// The library's reader, with two gaps closed in its routines for grey, palettes and inks: most drop
// the alpha, and some lose their place in a tile that overhangs the picture.
struct RgbaReader : TIFFRGBAImage {
  void CloseGaps() {
    const bool has_gaps =
        photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE ||
        photometric == PHOTOMETRIC_PALETTE || photometric == PHOTOMETRIC_SEPARATED;
    if (!has_gaps || !isContig || (bitspersample != 8 && bitspersample != 16)) return;
    color_samples = samplesperpixel - std::ssize(ExtraSampleKinds(tif));
    put_colors = std::exchange(put.contig, PutRowByRow);
  }

  // The two skips count the pixels from the end of a row to the start of the next.
  static void PutRowByRow(TIFFRGBAImage* image, uint32_t* target, uint32_t x, uint32_t y,
                          uint32_t columns, uint32_t rows, int32_t source_skip, int32_t target_skip,
                          uint8_t* source) {
    const auto& self = *static_cast<RgbaReader*>(image);
    for (uint32_t row = 0; row < rows; ++row) {
      uint8_t* from = source + row * (int64_t{columns} + source_skip) * self.PixelBytes();
      uint32_t* to = target + row * (int64_t{columns} + target_skip);
      self.put_colors(image, to, x, y + row, columns, 1, 0, 0, from);
      self.PutAlpha(from, {reinterpret_cast<Bgra*>(to), columns});
    }
  }

  void PutAlpha(const uint8_t* source, std::span<Bgra> row) const {
    if (color_samples < 1 || color_samples >= samplesperpixel) return;
    const int64_t high_byte = (color_samples + 1) * SampleBytes() - 1;
    for (int64_t i = 0; i < std::ssize(row); ++i)
      row[i].alpha = source[i * PixelBytes() + high_byte];
  }

  int64_t SampleBytes() const { return bitspersample / 8; }
  int64_t PixelBytes() const { return samplesperpixel * SampleBytes(); }

  tileContigRoutine put_colors = nullptr;
  int64_t color_samples = 0;
};

}  // namespace

bool ReadTiffPixels(TIFF* tiff, Raster* picture) {
  picture->alpha = PassAlphaThrough(tiff);
  RgbaReader reader{};
  std::array<char, kMessageBytes> message{};
  if (!TIFFRGBAImageBegin(&reader, tiff, /*stop on error*/ 1, message.data())) return false;
  reader.CloseGaps();
  // The rows come as they are stored, the first on top, whatever the file's Orientation says: the
  // library could mirror a picture but not turn it, and GDI+ does neither.
  reader.req_orientation = ORIENTATION_TOPLEFT;
  reader.orientation = ORIENTATION_TOPLEFT;

  auto* pixels = reinterpret_cast<uint32_t*>(picture->RowBytes(0));
  const bool read = TIFFRGBAImageGet(&reader, pixels, picture->width(), picture->height());
  TIFFRGBAImageEnd(&reader);
  if (read) SwapRedAndBlue(picture->Pixels());
  return read;
}

}  // namespace verdiq
