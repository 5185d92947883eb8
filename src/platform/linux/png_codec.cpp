// PNG through libpng. It leaves a failed call by longjmp, so whatever has a destructor lives
// outside the functions that call setjmp.
#include <png.h>

#include <csetjmp>

#include "platform/linux/codecs.h"

namespace verdiq {
namespace {

constexpr int kBitsPerSample = 8;

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// The span behind the io pointer is DecodePng's own parameter. TakeBytes shortens it, so each call
// goes on where the last one stopped. libpng takes no result from this callback, so a file that
// ends early must leave by longjmp.
void OnRead(png_structp png, png_bytep target, size_t count) {
  auto* unread = static_cast<std::span<const uint8_t>*>(png_get_io_ptr(png));
  if (TakeBytes(unread, target, count) != count) png_longjmp(png, 1);
}

void OnWrite(png_structp png, png_bytep bytes, size_t count) {
  auto* file = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  if (!PutBytes(file, file->size(), bytes, count)) png_longjmp(png, 1);
}

void OnFlush(png_structp) {}

// Palettes, grey, colour keys and every depth all arrive as 8-bit BGRA.
void RequestBgra(png_structp png) {
  png_set_expand(png);
  // Scales 16-bit samples instead of cutting off their low byte: 0x00FF becomes 1, not 0.
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  // This adds alpha only where the file has none. A transparent colour has already become alpha
  // through png_set_expand.
  png_set_add_alpha(png, kOpaqueAlpha, PNG_FILLER_AFTER);
}

bool ReadPicture(png_structp png, png_infop info, Raster* picture) {
  if (setjmp(png_jmpbuf(png))) return false;
  // Profiles and texts are of no use here, and unpacking them can take any amount of memory.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);
  // Rows are decoded straight into the picture's memory, so its size is checked against the header
  // before the first row is read.
  if (!picture->HasSize(png_get_image_width(png, info), png_get_image_height(png, info))) {
    return false;
  }
  RequestBgra(png);
  // Seven for an interlaced file, otherwise one. Every pass goes over all the rows and fills in
  // more of their pixels, so the rows must keep their contents between passes.
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < picture->height(); ++y) png_read_row(png, picture->RowBytes(y), nullptr);
  }
  // Reads on to the end chunk, so a file that is cut off after its last row fails as well.
  png_read_end(png, nullptr);
  picture->alpha = AlphaKind::kStraight;
  return true;
}

bool WritePicture(png_structp png, png_infop info, const Raster& picture) {
  if (setjmp(png_jmpbuf(png))) return false;
  const bool opaque = picture.alpha == AlphaKind::kOpaque;
  png_set_IHDR(png, info, picture.width(), picture.height(), kBitsPerSample,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The row transformations come after png_write_info, since png_set_filler goes by the colour
  // type that the written header has set.
  png_set_bgr(png);
  // A row has four bytes per pixel either way; for RGB this makes libpng skip the fourth.
  if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < picture.height(); ++y) png_write_row(png, picture.RowBytes(y));
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool DecodePng(std::span<const uint8_t> file, Raster* picture) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  png_infop info = png_create_info_struct(png);
  png_set_read_fn(png, &file, OnRead);
  // One check covers both allocations: without png there is no info either, and the libpng calls
  // around this accept null.
  const bool decoded = info && ReadPicture(png, info, picture);
  png_destroy_read_struct(&png, &info, nullptr);
  return decoded;
}

bool EncodePng(const Raster& picture, std::vector<uint8_t>* file) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, file, OnWrite, OnFlush);
  const bool encoded = info && WritePicture(png, info, picture);
  png_destroy_write_struct(&png, &info);
  return encoded;
}

}  // namespace verdiq
