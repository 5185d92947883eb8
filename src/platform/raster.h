// A picture in the one form that image codecs, bitmap handles and text drawing exchange: blue,
// green, red and alpha bytes, in rows from the top without padding.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace verdiq {

struct Bgra {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
  uint8_t alpha;

  bool operator==(const Bgra&) const = default;
};
static_assert(sizeof(Bgra) == 4);

inline constexpr uint8_t kOpaqueAlpha = 255;

enum class AlphaKind {
  kOpaque,  // Every alpha byte is kOpaqueAlpha.
  kStraight,
  kPremultiplied,
};

class Raster {
 public:
  // 1 GiB of pixels, which keeps every byte count within a frame's signed 32-bit sizes.
  static constexpr int64_t kMaxPixels = int64_t{1} << 28;

  static bool IsValidSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPixels / height;
  }

  Raster() = default;

  // The size must be valid. The pixels start undefined, so memory that a decoder never reaches is
  // never touched.
  Raster(int width, int height)
      : width_(width), height_(height), pixels_(new Bgra[static_cast<size_t>(width) * height]) {}

  int width() const { return width_; }
  int height() const { return height_; }
  int row_bytes() const { return width_ * static_cast<int>(sizeof(Bgra)); }
  bool HasSize(int64_t width, int64_t height) const { return width == width_ && height == height_; }

  std::span<Bgra> Pixels() { return {pixels_.get(), static_cast<size_t>(width_) * height_}; }
  std::span<const Bgra> Pixels() const {
    return {pixels_.get(), static_cast<size_t>(width_) * height_};
  }
  std::span<Bgra> Row(int y) { return Pixels().subspan(static_cast<size_t>(y) * width_, width_); }
  std::span<const Bgra> Row(int y) const {
    return Pixels().subspan(static_cast<size_t>(y) * width_, width_);
  }
  uint8_t* RowBytes(int y) { return reinterpret_cast<uint8_t*>(Row(y).data()); }
  const uint8_t* RowBytes(int y) const { return reinterpret_cast<const uint8_t*>(Row(y).data()); }

  AlphaKind alpha = AlphaKind::kOpaque;

 private:
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<Bgra[]> pixels_;
};

// Writers that have no alpha often leave every fourth byte of a 32-bit picture at 0. Taken as
// alpha, that would hide the whole picture, so such a picture becomes opaque; fourth bytes that
// hold anything else stay its alpha.
inline void SettleGuessedAlpha(Raster* picture) {
  const std::span<Bgra> pixels = picture->Pixels();
  if (std::ranges::any_of(pixels, [](Bgra pixel) { return pixel.alpha != 0; })) return;
  for (Bgra& pixel : pixels) pixel.alpha = kOpaqueAlpha;
  picture->alpha = AlphaKind::kOpaque;
}

}  // namespace verdiq
