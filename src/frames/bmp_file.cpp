/*
 * Decodes BMP files into a Raster and encodes a Raster as an uncompressed BMP file. Decoding first
 * reads and checks the whole header, along with the palette or channel layout, then hands the
 * bytes from the pixel offset on to either the plain or the run-length decoder. Both decoders rely
 * on the checks made with the header and place rows through the same mapping, so row order is
 * settled in one spot. Alpha is decided last, once the pixels are there. Decoding does not test
 * the signature; that is a separate call.
 */
#include "frames/bmp_file.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "frames/byte_reader.h"
#include "frames/image_probe.h"
#include "platform/rgb_layout.h"

namespace verdiq {
namespace {

constexpr uint16_t kSignature = 0x4D42;  // "BM"
constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;  // The oldest form, with 16-bit sizes.
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kAlphaMaskHeaderBytes = 56;  // Headers from this size on hold an alpha mask.
constexpr int kMaxPaletteBits = 8;
// A pair of bytes repeats at most 255 pixels, which is just under 128 for each byte.
constexpr uint64_t kBestRunPixelsPerByte = 128;

enum Compression : uint32_t { kPlain = 0, kRuns8 = 1, kRuns4 = 2, kMasks = 3 };

// Depths up to 8 bits use the palette, deeper ones the layout; ReadHeader fills only the one that
// applies.
struct Header {
  bool HasPalette() const { return bits <= kMaxPaletteBits; }
  bool HasRuns() const { return compression == kRuns8 || compression == kRuns4; }

  // Where the file's `index`-th row lies in the picture.
  int PictureRow(int64_t index) const {
    // With height 3 the file's row 0 is picture row 2; with height -3 it is picture row 0.
    return static_cast<int>(height < 0 ? index : height - 1 - index);
  }

  uint32_t pixel_offset = 0;
  uint32_t size = 0;
  // Sizes are held in 64 bits so that the lowest 32-bit height can be negated and a width
  // multiplied by its depth without overflow.
  int64_t width = 0;
  int64_t height = 0;  // Negative when the top row comes first.
  int bits = 0;
  uint32_t compression = kPlain;
  uint32_t palette_entries = 0;
  RgbLayout layout{};
  std::array<Bgra, 1 << kMaxPaletteBits> palette{};
};

// Rows are padded to whole groups of 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) /
// 32 * 4 gives 16 bytes.
int64_t PaddedRowBytes(int64_t width, int bits) { return (width * bits + 31) / 32 * 4; }

// These sizes are unsigned, so the height is never negative here and the rows run bottom up.
// Compression and palette count keep their defaults.
void ReadCoreFields(ByteReader* reader, Header* header) {
  header->width = reader->U16();
  header->height = reader->U16();
  reader->U16();  // Planes.
  header->bits = reader->U16();
}

void ReadInfoFields(ByteReader* reader, Header* header) {
  // The cast to a signed type must come before the widening, or a negative height would turn into
  // a huge positive one.
  header->width = static_cast<int32_t>(reader->U32());
  header->height = static_cast<int32_t>(reader->U32());
  reader->U16();  // Planes.
  header->bits = reader->U16();
  header->compression = reader->U32();
  reader->Take(12);  // The image size, which writers often leave out, and the resolution.
  header->palette_entries = reader->U32();
  reader->U32();  // Important colours.
}

// Also refuses a header of unknown size: ReadHeader reads no fields for it, so the depth is still
// 0. That is why the plain case asks for more than 0 bits, as 0 is a multiple of 8 too.
bool IsKnownDepth(const Header& header) {
  const int bits = header.bits;
  switch (header.compression) {
    case kPlain:
      return bits == 1 || bits == 2 || bits == 4 || (bits > 0 && bits <= 32 && bits % 8 == 0);
    case kRuns8:
      return bits == 8;
    case kRuns4:
      return bits == 4;
    case kMasks:
      return bits == 16 || bits == 32;
    default:
      return false;
  }
}

RgbLayout ReadLayout(ByteReader* reader, const Header& header) {
  if (header.compression != kMasks) {
    if (header.bits == 16) return kRgb555Layout;
    return header.bits == 24 ? kRgb24Layout : kRgb32Layout;
  }
  // The reader stands just past the first 40 header bytes, where the masks lie whether they belong
  // to a longer header or follow a short one. Braces evaluate from left to right, which keeps the
  // reads in file order.
  RgbLayout layout{header.bits, reader->U32(), reader->U32(), reader->U32(), 0};
  if (header.size >= kAlphaMaskHeaderBytes) layout.alpha = reader->U32();
  return layout;
}

void ReadPalette(ByteReader* reader, Header* header) {
  const uint32_t most = 1U << header->bits;
  // A count of 0 means a full palette, and a larger count is cut: 200 entries at 4 bits become 16.
  const uint32_t count = header->palette_entries ? std::min(header->palette_entries, most) : most;
  // Entries the file does not supply stay opaque black, so every index a pixel can hold has a
  // colour.
  header->palette.fill({0, 0, 0, kOpaqueAlpha});
  reader->Seek(uint64_t{kFileHeaderBytes} + header->size);
  // Stopping at the pixel offset keeps pixel data from being read as colours when the palette is
  // shorter than claimed.
  for (uint32_t i = 0; i < count && reader->position() < header->pixel_offset; ++i) {
    header->palette[i] = {reader->U8(), reader->U8(), reader->U8(), kOpaqueAlpha};
    // Entries take 3 bytes after the oldest header and 4 after the others.
    if (header->size != kCoreHeaderBytes) reader->U8();
  }
}

std::optional<Header> ReadHeader(std::span<const uint8_t> file) {
  ByteReader reader(file);
  Header header;
  // The pixel offset is the last field of the file header, at byte 10, and the size of the next
  // header follows directly.
  reader.Seek(kFileHeaderBytes - sizeof(header.pixel_offset));
  header.pixel_offset = reader.U32();
  header.size = reader.U32();
  if (header.size == kCoreHeaderBytes) {
    ReadCoreFields(&reader, &header);
  } else if (header.size >= kInfoHeaderBytes) {
    ReadInfoFields(&reader, &header);
  }
  if (!IsKnownDepth(header)) return std::nullopt;
  if (header.HasPalette()) {
    ReadPalette(&reader, &header);
  } else {
    header.layout = ReadLayout(&reader, header);
  }
  // The sum is made in 64 bits because a size near the 32-bit limit would wrap. DecodeBmp needs
  // the upper bound to cut the pixel data off the file.
  const bool pixels_follow = header.pixel_offset >= uint64_t{kFileHeaderBytes} + header.size &&
                             header.pixel_offset < file.size();
  if (!reader.ok() || !pixels_follow) return std::nullopt;
  return header;
}

// Indices fill a byte from its high bits down.
Bgra PaletteColor(const Header& header, const uint8_t* indices, size_t position) {
  // At 4 bits, position 3 starts at bit 12, so it is the low half of the second byte, with a shift
  // of 0.
  const size_t bit = position * header.bits;
  const int shift = 8 - header.bits - static_cast<int>(bit % 8);
  return header.palette[(indices[bit / 8] >> shift) & ((1 << header.bits) - 1)];
}

HRESULT DecodeRows(const Header& header, std::span<const uint8_t> data, Raster* picture) {
  const int64_t rows = std::abs(header.height);
  const int64_t row_bytes = PaddedRowBytes(header.width, header.bits);
  // Dividing avoids an overflow in rows times row bytes. A width of 0 or less gives no positive
  // row size and ends here as well.
  if (row_bytes < 1 || rows > std::ssize(data) / row_bytes) return E_FAIL;
  // A pixel takes at least one bit, so the data cannot hold more than 8 pixels a byte.
  RETURN_IF_FAILED(CheckClaimedSize(header.width, rows, data.size() * 8));

  *picture = Raster(static_cast<int>(header.width), static_cast<int>(rows));
  for (int64_t index = 0; index < rows; ++index) {
    const uint8_t* source = data.data() + index * row_bytes;
    const std::span<Bgra> row = picture->Row(header.PictureRow(index));
    if (header.HasPalette()) {
      for (size_t x = 0; x < row.size(); ++x) row[x] = PaletteColor(header, source, x);
    } else {
      UnpackRgbRow(header.layout, source, row);
    }
  }
  return S_OK;
}

// Pairs of a count and the byte to repeat; a count of zero introduces a command instead.
HRESULT DecodeRuns(const Header& header, std::span<const uint8_t> data, Raster* picture) {
  enum Command : uint8_t { kEndOfRow = 0, kEndOfPicture = 1, kMove = 2 };
  const int64_t rows = std::abs(header.height);
  RETURN_IF_FAILED(CheckClaimedSize(header.width, rows, data.size() * kBestRunPixelsPerByte));
  *picture = Raster(static_cast<int>(header.width), static_cast<int>(rows));
  // Runs may skip pixels or end early; whatever they leave out shows palette entry 0.
  std::ranges::fill(picture->Pixels(), header.palette[0]);

  int64_t x = 0;
  int64_t y = 0;
  const auto put = [&](Bgra color) {
    // Pixels beyond the right edge are dropped. The row needs no test, since y changes only after
    // the last pixel of a command and the loop then checks it.
    if (x < header.width) picture->Row(header.PictureRow(y))[x++] = color;
  };
  ByteReader reader(data);
  while (y < rows) {
    const uint8_t count = reader.U8();
    const uint8_t value = reader.U8();
    // Past the end the reader gives zeros, which would pass for end-of-row commands, so this is
    // tested on every turn.
    if (!reader.ok()) return E_FAIL;
    if (count > 0) {
      // At 4 bits the two halves of the byte alternate: count 5 with 0x12 gives 1, 2, 1, 2, 1. At
      // 8 bits the position is always 0.
      for (int i = 0; i < count; ++i) put(PaletteColor(header, &value, i % (8 / header.bits)));
    } else if (value == kEndOfRow) {
      x = 0;
      ++y;
    } else if (value == kEndOfPicture) {
      break;
    } else if (value == kMove) {
      x += reader.U8();
      y += reader.U8();
    } else {
      // That many single pixels, padded to whole pairs of bytes.
      const auto indices = reader.Take((uint64_t{value} * header.bits + 15) / 16 * 2);
      // Five pixels at 4 bits take (20 + 15) / 16 * 2 = 4 bytes. If they are not all there,
      // nothing is drawn and the next turn fails.
      for (int i = 0; i < value && reader.ok(); ++i) put(PaletteColor(header, indices.data(), i));
    }
  }
  return S_OK;
}

// Writes the lowest byte first whatever the machine's own order; the type given by the caller sets
// the field's width.
template <typename Number>
void Append(std::vector<uint8_t>* file, Number value) {
  for (size_t i = 0; i < sizeof(value); ++i) file->push_back(static_cast<uint8_t>(value >> 8 * i));
}

}  // namespace

// A file of fewer than two bytes reads as 0 and so does not match.
bool IsBmpFile(std::span<const uint8_t> file) { return ByteReader(file).U16() == kSignature; }

HRESULT DecodeBmp(std::span<const uint8_t> file, BmpFourthByte fourth_byte, Raster* picture) {
  std::optional<Header> header = ReadHeader(file);
  if (!header) return E_FAIL;
  AlphaKind alpha = header->layout.alpha ? AlphaKind::kStraight : AlphaKind::kOpaque;
  // The caller's word on the fourth bytes counts only for a 40-byte header with the default 32-bit
  // layout.
  if (fourth_byte == BmpFourthByte::kPremultipliedAlpha && header->size == kInfoHeaderBytes &&
      header->layout == kRgb32Layout) {
    header->layout = kArgb32Layout;
    alpha = AlphaKind::kPremultiplied;
  }
  const auto decode = header->HasRuns() ? DecodeRuns : DecodeRows;
  RETURN_IF_FAILED(decode(*header, file.subspan(header->pixel_offset), picture));
  picture->alpha = alpha;
  // Fourth bytes that are all 0 would hide the picture, whether an alpha mask names them or not.
  if (alpha != AlphaKind::kOpaque && header->bits == 32) SettleGuessedAlpha(picture);
  return S_OK;
}

std::vector<uint8_t> EncodeBmp(const Raster& picture, int bits_per_pixel, BmpRowOrder order) {
  constexpr uint32_t kPixelOffset = kFileHeaderBytes + kInfoHeaderBytes;
  const bool top_down = order == BmpRowOrder::kTopDown;
  const int64_t row_bytes = PaddedRowBytes(picture.width(), bits_per_pixel);
  // At 24 bits a picture of 5 by 2 has rows of 16 bytes, 32 image bytes and a file of 54 + 32 = 86
  // bytes.
  const auto image_bytes = static_cast<uint32_t>(row_bytes * picture.height());

  std::vector<uint8_t> file;
  Append<uint16_t>(&file, kSignature);
  Append<uint32_t>(&file, kPixelOffset + image_bytes);
  Append<uint32_t>(&file, 0);  // Reserved.
  Append<uint32_t>(&file, kPixelOffset);
  Append<uint32_t>(&file, kInfoHeaderBytes);
  Append<int32_t>(&file, picture.width());
  Append<int32_t>(&file, top_down ? -picture.height() : picture.height());
  Append<uint16_t>(&file, 1);  // Planes.
  Append<uint16_t>(&file, bits_per_pixel);
  Append<uint32_t>(&file, kPlain);
  Append<uint32_t>(&file, image_bytes);
  file.resize(kPixelOffset + image_bytes);  // The rest of the header and the rows' padding are 0.

  for (int index = 0; index < picture.height(); ++index) {
    // Computed afresh for each row, which steps over the padding.
    uint8_t* target = file.data() + kPixelOffset + index * row_bytes;
    for (const Bgra& pixel : picture.Row(top_down ? index : picture.height() - 1 - index)) {
      // Takes the first 3 or 4 bytes of the pixel, so 24 bits leave out the alpha.
      std::memcpy(target, &pixel, bits_per_pixel / 8);
      target += bits_per_pixel / 8;
    }
  }
  return file;
}

}  // namespace verdiq
