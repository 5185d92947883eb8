/*
 * Turns image files into premultiplied or opaque rasters, and pictures into files. Loading reads
 * the whole file into memory, edits that copy where a decoder could stumble, and picks the decoder
 * by content. Saving picks the encoder by extension and goes through CopyToRaster, which unpacks
 * the accepted formats into one raster layout. The raster's alpha kind travels with its pixels and
 * decides whether they are still to be multiplied by alpha, divided by it or left alone.
 */
#include "frames/image_file.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "frames/image_probe.h"
#include "pixels/file_extension.h"
#include "pixels/pixel_format.h"
#include "platform/file.h"
#include "platform/image_codec.h"
#include "platform/rgb_layout.h"
#include "platform/unicode.h"
#include "primitives/alpha_kernels.h"

namespace verdiq {
namespace {

struct CodecExtension {
  std::u16string_view extension;
  ImageCodec codec;
};

constexpr CodecExtension kCodecExtensions[] = {
    {u".png", ImageCodec::kPng},   {u".gif", ImageCodec::kGif},  {u".tif", ImageCodec::kTiff},
    {u".tiff", ImageCodec::kTiff}, {u".jpg", ImageCodec::kJpeg}, {u".jpeg", ImageCodec::kJpeg},
};

std::optional<ImageCodec> CodecByExtension(std::u16string_view path) {
  for (const CodecExtension& known : kCodecExtensions) {
    if (EqualsIgnoreCase(FindFileExtension(path), known.extension)) return known.codec;
  }
  return std::nullopt;
}

bool HasBmpExtension(std::u16string_view path) {
  return EqualsIgnoreCase(FindFileExtension(path), u".bmp");
}

std::optional<RgbLayout> LayoutOf(eQFCC format) {
  if (format == eQFCC_ARGB32) return kArgb32Layout;
  if (format == eQFCC_RGB32) return kRgb32Layout;
  if (format == eQFCC_RGB24) return kRgb24Layout;
  if (format == kFccRgb565) return kRgb565Layout;
  if (format == kFccRgb555) return kRgb555Layout;
  return std::nullopt;
}

void Premultiply(Raster* picture) {
  const auto premultiply = AlphaKernelsFor().premultiply;
  for (int y = 0; y < picture->height(); ++y) premultiply(picture->RowBytes(y), picture->width());
  picture->alpha = AlphaKind::kPremultiplied;
}

// Rounds to nearest, so that premultiplying gives back the same bytes.
void Unpremultiply(Raster* picture) {
  // With alpha 128, a stored 64 becomes (64 * 255 + 64) / 128 = 128. A colour above its alpha
  // would overflow the byte, so it is capped: 200 at alpha 100 gives 510, stored as 255.
  for (Bgra& pixel : picture->Pixels()) {
    const int alpha = pixel.alpha;
    // Alpha 0 would divide by zero, so such a pixel keeps its colour bytes.
    if (alpha == 0 || alpha == kOpaqueAlpha) continue;
    for (uint8_t* channel : {&pixel.blue, &pixel.green, &pixel.red}) {
      *channel = static_cast<uint8_t>(std::min((*channel * 255 + alpha / 2) / alpha, 255));
    }
  }
  picture->alpha = AlphaKind::kStraight;
}

HRESULT DecodeWithCodec(ByteSpan file, Raster* picture) {
  ImageFileInfo info{};
  // The probe has to come first: it weighs the size in the header against the file's data before a
  // raster of that size is allocated.
  RETURN_IF_FAILED(ProbeImageFile(file, &info));
  *picture = Raster(info.width, info.height);
  if (info.lacks_end_marker) return DecodeJpegWithoutEnd(file, picture);
  return DecodeImage(info.codec, file, picture);
}

HRESULT Encode(const ConstPictureView& picture, BmpRowOrder stored, std::u16string_view path,
               std::vector<uint8_t>* file) {
  const std::optional<ImageCodec> codec = CodecByExtension(path);
  // Only the extension ".bmp" makes LoadImageFile take the fourth bytes as premultiplied alpha, so
  // only there may they be stored as they are. An unknown extension also gets a BMP, but with
  // straight alpha and bottom-up rows.
  const bool keeps_bytes = picture.format == eQFCC_ARGB32 && HasBmpExtension(path);
  // A JPEG has no alpha. Read without it, premultiplied colours show the picture over black.
  ConstPictureView source = picture;
  if (codec == ImageCodec::kJpeg && source.format == eQFCC_ARGB32) source.format = eQFCC_RGB32;

  Raster copy;
  RETURN_IF_FAILED(CopyToRaster(source, &copy));
  if (copy.alpha == AlphaKind::kPremultiplied && !keeps_bytes) Unpremultiply(&copy);
  if (codec) return EncodeImage(*codec, copy, file);
  *file =
      EncodeBmp(copy, BitsPerPixel(picture.format), keeps_bytes ? stored : BmpRowOrder::kBottomUp);
  return S_OK;
}

}  // namespace

bool HasImageExtension(std::u16string_view path) {
  return HasBmpExtension(path) || CodecByExtension(path);
}

HRESULT LoadImageFile(std::u16string_view path, Raster* picture) {
  if (!FileExists(path)) return kFileNotFound;
  std::vector<uint8_t> file;
  RETURN_IF_FAILED(ReadWholeFile(path, &file));
  // Both edits change the copy in memory, not the file on disk, and must precede the probe and the
  // decoder, which read the same bytes.
  EndTiffChainAtFirstDirectory(file);
  DropDamagedPngChunks(&file);
  const BmpFourthByte fourth_byte =
      HasBmpExtension(path) ? BmpFourthByte::kPremultipliedAlpha : BmpFourthByte::kUnused;
  RETURN_IF_FAILED(IsBmpFile(file) ? DecodeBmp(file, fourth_byte, picture)
                                   : DecodeWithCodec(file, picture));
  // A BMP read with premultiplied alpha skips this, as a second multiplication would darken its
  // translucent pixels.
  if (picture->alpha == AlphaKind::kStraight) Premultiply(picture);
  return S_OK;
}

HRESULT SaveImageFile(const ConstPictureView& picture, BmpRowOrder stored,
                      std::u16string_view path) {
  // CopyToRaster would also take RGB565 and RGB555, so they are turned away here.
  if (!IsRgb32(picture.format) && picture.format != eQFCC_RGB24) return kNotSupported;
  std::vector<uint8_t> file;
  // The file is encoded in memory first, so a failure up to here leaves the path untouched.
  RETURN_IF_FAILED(Encode(picture, stored, path, &file));
  return WriteWholeFile(path, {file});
}

HRESULT CopyToRaster(const ConstPictureView& picture, Raster* copy) {
  const std::optional<RgbLayout> layout = LayoutOf(picture.format);
  if (!layout) return kNotSupported;
  if (!Raster::IsValidSize(picture.width, picture.height)) return E_OUTOFMEMORY;
  *copy = Raster(picture.width, picture.height);
  copy->alpha = layout->alpha ? AlphaKind::kPremultiplied : AlphaKind::kOpaque;
  for (int y = 0; y < picture.height; ++y) {
    UnpackRgbRow(*layout, picture.planes[0].Row(y), copy->Row(y));
  }
  return S_OK;
}

Q_VID_PROPS VidPropsOfRaster(const Raster& picture) {
  Q_VID_PROPS props{};
  props.fccType = eQFCC_ARGB32;
  props.nWidth = picture.width();
  // The negative height marks the rows as stored from the top down.
  props.nHeight = -picture.height();
  props.nRowBytes = picture.row_bytes();
  return props;
}

}  // namespace verdiq
