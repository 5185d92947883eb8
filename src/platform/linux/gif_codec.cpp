// GIF through giflib, a row at a time: only the first picture of an animation is unpacked.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "platform/linux/codecs.h"
#include "platform/palette.h"

namespace verdiq {
namespace {

struct RowPass {
  int first;
  int step;
};
constexpr RowPass kPlainPasses[] = {{0, 1}};
// The order in which an interlaced file stores its rows. For 10 rows: 0, 8, then 4, then 2, 6,
// then 1, 3, 5, 7, 9, so each row comes once.
constexpr RowPass kInterlacedPasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

constexpr int kBitsPerPrimary = 8;
constexpr int kControlBlockBytes = 4;

struct CloseDecoder {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
struct CloseEncoder {
  void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

// The library does not look at the result of every write.
struct Output {
  std::vector<uint8_t>* file;
  bool complete = true;
};

int OnRead(GifFileType* gif, GifByteType* target, int count) {
  // Points to DecodeGif's own parameter, which outlives the decoder. Fewer bytes than asked for
  // make the library fail the read.
  auto* unread = static_cast<std::span<const uint8_t>*>(gif->UserData);
  return static_cast<int>(TakeBytes(unread, target, count));
}

int OnWrite(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* output = static_cast<Output*>(gif->UserData);
  // Once false, this stays false, so a later write that succeeds cannot hide a lost one.
  output->complete &= PutBytes(output->file, output->file->size(), bytes, count);
  return output->complete ? count : 0;
}

bool ReadExtension(GifFileType* gif, GraphicsControlBlock* control) {
  int code = 0;
  GifByteType* block = nullptr;  // A length byte, then the data.
  if (!DGifGetExtension(gif, &code, &block)) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block) DGifExtensionToGCB(block[0], block + 1, control);
  // All blocks must be read up to the null that ends them, or the next record would be looked for
  // in the middle of this extension.
  while (block) {
    if (!DGifGetExtensionNext(gif, &block)) return false;
  }
  return true;
}

bool SeekFirstImage(GifFileType* gif, GraphicsControlBlock* control) {
  GifRecordType record = UNDEFINED_RECORD_TYPE;
  while (DGifGetRecordType(gif, &record)) {
    if (record == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif);
    if (record != EXTENSION_RECORD_TYPE || !ReadExtension(gif, control)) break;
  }
  return false;
}

std::array<Bgra, kPaletteSize> MakePalette(const ColorMapObject& map, int transparent_index) {
  std::array<Bgra, kPaletteSize> palette;
  // An index beyond the file's colours then still has a defined one: with a map of 4 colours,
  // index 7 gives opaque black.
  palette.fill({0, 0, 0, kOpaqueAlpha});
  for (int i = 0; i < std::min(map.ColorCount, kPaletteSize); ++i) {
    palette[i] = {map.Colors[i].Blue, map.Colors[i].Green, map.Colors[i].Red, kOpaqueAlpha};
  }
  // Comes after the colours, since it replaces the one that the map has at this index.
  if (transparent_index != NO_TRANSPARENT_COLOR) palette[transparent_index] = {};
  return palette;
}

// The image may cover only a part of the picture, or reach beyond it.
bool ReadImage(GifFileType* gif, const std::array<Bgra, kPaletteSize>& palette, Raster* picture) {
  const GifImageDesc& image = gif->Image;
  if (image.Width < 1 || image.Height < 1) return false;
  // What the image does not cover stays transparent.
  std::ranges::fill(picture->Pixels(), Bgra{});
  std::vector<GifPixelType> indices(image.Width);
  // An image 50 wide at left 80 in a picture 100 wide shows 20 columns. One that starts beyond the
  // right edge gives zero or less, and the loop over x does not run.
  const int visible_width = std::min(image.Width, picture->width() - image.Left);
  using Passes = std::span<const RowPass>;
  for (const RowPass pass : image.Interlace ? Passes(kInterlacedPasses) : Passes(kPlainPasses)) {
    for (int y = pass.first; y < image.Height; y += pass.step) {
      if (!DGifGetLine(gif, indices.data(), image.Width)) return false;
      // The row had to be unpacked all the same: the data is one continuous stream, and in an
      // interlaced image visible rows may follow.
      if (image.Top + y >= picture->height()) continue;
      const std::span<Bgra> row = picture->Row(image.Top + y);
      for (int x = 0; x < visible_width; ++x) row[image.Left + x] = palette[indices[x]];
    }
  }
  return true;
}

bool WriteHeader(GifFileType* gif, int width, int height, const IndexedPicture& indexed) {
  std::array<GifColorType, kPaletteSize> colors;
  std::ranges::transform(indexed.palette, colors.begin(), [](Bgra color) {
    return GifColorType{color.red, color.green, color.blue};
  });
  const ColorMapObject map{kPaletteSize, kBitsPerPrimary, false, colors.data()};
  // The extension that carries the transparent index belongs to GIF89a.
  EGifSetGifVersion(gif, /*gif89=*/true);
  if (!EGifPutScreenDesc(gif, width, height, kBitsPerPrimary, 0, &map)) return false;
  if (indexed.transparent_index) {
    const GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, *indexed.transparent_index};
    GifByteType block[kControlBlockBytes];
    EGifGCBToExtension(&control, block);
    // Must come before the image descriptor, because it applies to the image that follows it.
    if (!EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, kControlBlockBytes, block)) return false;
  }
  return EGifPutImageDesc(gif, 0, 0, width, height, /*interlace=*/false, nullptr);
}

}  // namespace

bool DecodeGif(std::span<const uint8_t> file, Raster* picture) {
  const std::unique_ptr<GifFileType, CloseDecoder> gif(DGifOpen(&file, OnRead, nullptr));
  // The caller must have sized the picture to the file's screen, not to its first image.
  if (!gif || !picture->HasSize(gif->SWidth, gif->SHeight)) return false;
  GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  if (!SeekFirstImage(gif.get(), &control)) return false;
  // An image's own colours take precedence over the shared ones, and a file may have neither.
  const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
  // Holds for every pixel written: each is either fully opaque or all zeros.
  picture->alpha = AlphaKind::kPremultiplied;
  return map && ReadImage(gif.get(), MakePalette(*map, control.TransparentColor), picture);
}

bool EncodeGif(const Raster& picture, std::vector<uint8_t>* file) {
  // The format stores width and height in 16 bits each, so 65535 is the largest side.
  if (std::max(picture.width(), picture.height()) > std::numeric_limits<uint16_t>::max()) {
    return false;
  }
  IndexedPicture indexed = ReduceToPalette(picture);
  // Declared before the encoder so that it outlives it: closing the encoder writes through it, on
  // the early return too.
  Output output{file};
  std::unique_ptr<GifFileType, CloseEncoder> gif(EGifOpen(&output, OnWrite, nullptr));
  // All rows go out in one call, which the library accepts because it counts pixels over the whole
  // image. It takes a mutable pointer, so indexed is not const.
  if (!gif || !WriteHeader(gif.get(), picture.width(), picture.height(), indexed) ||
      !EGifPutLine(gif.get(), indexed.indices.data(), static_cast<int>(indexed.indices.size()))) {
    return false;
  }
  gif.reset();  // Writes the trailer.
  // Read only after closing, because the last writes happen there.
  return output.complete;
}

}  // namespace verdiq
