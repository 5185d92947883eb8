// TIFF through libtiff. Messages are silenced for each file by itself, because the library's
// global handlers belong to the host.
#include <tiffio.h>

#include <algorithm>
#include <memory>

#include "platform/linux/codecs.h"
#include "platform/linux/tiff_pixels.h"

namespace verdiq {
namespace {

// A strip or tile needs no more memory than the whole picture at its deepest, plus the overhang of
// tiles around a small one.
constexpr tmsize_t kMaxBytesPerPixel = 16;
constexpr tmsize_t kTileAllowance = tmsize_t{16} << 20;

// The file that libtiff sees through its callbacks. With `output` set it grows that vector,
// otherwise it reads `input`; both share one position, and neither buffer is owned.
struct MemoryFile {
  static MemoryFile& Of(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

  static toff_t Size(thandle_t handle) {
    const MemoryFile& self = Of(handle);
    return self.output ? self.output->size() : self.input.size();
  }

  static tmsize_t Read(thandle_t handle, void* target, tmsize_t count) {
    MemoryFile& self = Of(handle);
    // A seek may have gone past the end, where subspan would be undefined. At position 120 of 100
    // bytes the span starts at 100, is empty, and the read answers 0.
    auto unread = self.input.subspan(std::min<toff_t>(self.position, self.input.size()));
    const size_t taken = TakeBytes(&unread, target, count);
    self.position += taken;
    return static_cast<tmsize_t>(taken);
  }

  static tmsize_t Write(thandle_t handle, void* bytes, tmsize_t count) {
    MemoryFile& self = Of(handle);
    // A count of 0 tells the library that the write failed, and the position stays where it was.
    if (!self.output || !PutBytes(self.output, self.position, bytes, count)) return 0;
    self.position += count;
    return count;
  }

  static toff_t Seek(thandle_t handle, toff_t offset, int origin) {
    MemoryFile& self = Of(handle);
    // toff_t is unsigned, so a step back arrives as a huge number and the sum wraps to the right
    // place: -4 from position 10 gives 6.
    if (origin == SEEK_CUR) offset += self.position;
    if (origin == SEEK_END) offset += Size(handle);
    return self.position = offset;
  }

  static int Close(thandle_t) { return 0; }

  // Without a map of the file the library refuses many valid uncompressed tiles, of 1 or 3 samples
  // among them. An input file is in memory already; an output is never mapped.
  static int Map(thandle_t handle, void** base, toff_t* size) {
    const MemoryFile& self = Of(handle);
    if (self.output) return 0;
    *base = const_cast<uint8_t*>(self.input.data());
    *size = self.input.size();
    return 1;
  }

  static void Unmap(thandle_t, void*, toff_t) {}

  std::span<const uint8_t> input;
  std::vector<uint8_t>* output = nullptr;
  toff_t position = 0;
};

using TiffPtr = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

// Answering 1 marks the message as handled, which keeps the library from passing it on to the
// global handlers.
int IgnoreMessage(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The library keeps the pointer to `file` and uses it until TIFFClose, so callers declare the
// MemoryFile before the TiffPtr and it is destroyed after it. The options are needed only during
// the call that opens.
TiffPtr Open(MemoryFile* file, const char* mode, const Raster& picture) {
  const std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(
      TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
  if (!options) return {nullptr, TIFFClose};
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), IgnoreMessage, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreMessage, nullptr);
  // The limit holds for each single allocation. For 10,000 pixels it is 160,000 bytes plus the 16
  // MiB allowance.
  TIFFOpenOptionsSetMaxSingleMemAlloc(
      options.get(), std::ssize(picture.Pixels()) * kMaxBytesPerPixel + kTileAllowance);
  return {TIFFClientOpenExt("", mode, file, MemoryFile::Read, MemoryFile::Write, MemoryFile::Seek,
                            MemoryFile::Close, MemoryFile::Size, MemoryFile::Map, MemoryFile::Unmap,
                            options.get()),
          TIFFClose};
}

// The order matters: the predictor tag exists only once LZW is chosen, and the default strip size
// is worked out from the width, depth and samples set before it.
void DescribePicture(TIFF* tiff, const Raster& picture, int samples) {
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, picture.width());
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, picture.height());
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  // RGB gives a meaning to three samples only, so the fourth has to be declared as alpha.
  if (picture.alpha != AlphaKind::kOpaque) {
    const uint16_t kind = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
  }
}

}  // namespace

bool DecodeTiff(std::span<const uint8_t> file, Raster* picture) {
  MemoryFile source{file};
  const TiffPtr tiff = Open(&source, "r", *picture);
  if (!tiff) return false;
  // Stays 0 if the file lacks the tag.
  uint32_t width = 0;
  uint32_t height = 0;
  TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
  // The raster comes in with its size already set, and a file of any other size is refused before
  // its pixels are read.
  if (!picture->HasSize(width, height)) return false;
  return ReadTiffPixels(tiff.get(), picture);
}

bool EncodeTiff(const Raster& picture, std::vector<uint8_t>* file) {
  MemoryFile target{{}, file};
  const TiffPtr tiff = Open(&target, "w", picture);
  if (!tiff) return false;
  const bool opaque = picture.alpha == AlphaKind::kOpaque;
  DescribePicture(tiff.get(), picture, opaque ? 3 : 4);

  // One row, reused for each. Opaque pixels fill only part of it: 10 of them take 30 bytes, where
  // four samples each would take 40.
  std::vector<uint8_t> samples(picture.row_bytes());
  for (int y = 0; y < picture.height(); ++y) {
    uint8_t* sample = samples.data();
    for (const Bgra pixel : picture.Row(y)) {
      *sample++ = pixel.red;
      *sample++ = pixel.green;
      *sample++ = pixel.blue;
      if (!opaque) *sample++ = pixel.alpha;
    }
    if (TIFFWriteScanline(tiff.get(), samples.data(), y, 0) < 0) return false;
  }
  // TIFFClose would write out what is left too, but it returns nothing, so a failure at this point
  // would go unnoticed.
  return TIFFFlush(tiff.get()) != 0;
}

}  // namespace verdiq
