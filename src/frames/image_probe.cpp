#include "frames/image_probe.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "frames/byte_reader.h"

namespace verdiq {
namespace {

using namespace std::string_view_literals;
using Bytes = std::span<const uint8_t>;

// A picture up to this size is cheap to try, however little data there is: a GIF's first image or a
// run-length coded bitmap may leave most of it blank.
constexpr int64_t kSmallPicturePixels = int64_t{4096} * 2160;

// What a walk through a whole file found.
struct Survey {
  int64_t width = 0;
  int64_t height = 0;
  uint64_t pixel_capacity = 0;
  bool lacks_end_marker = false;
};

// The checksum that closes a PNG chunk, over its type and data.
uint32_t PngChecksum(Bytes bytes) {
  constexpr uint32_t kPolynomial = 0xEDB88320;
  static const std::array<uint32_t, 256> kTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < table.size(); ++i) {
      uint32_t value = i;
      for (int bit = 0; bit < 8; ++bit) value = value & 1 ? kPolynomial ^ value >> 1 : value >> 1;
      table[i] = value;
    }
    return table;
  }();
  uint32_t crc = ~uint32_t{0};
  for (const uint8_t byte : bytes) crc = kTable[(crc ^ byte) & 0xFF] ^ crc >> 8;
  return ~crc;
}

// A chunk's type is four letters, of which the case of each says something.
bool IsPngChunkType(uint32_t type) {
  for (int shift = 0; shift < 32; shift += 8) {
    const auto letter = static_cast<char>(type >> shift);
    if ((letter < 'A' || letter > 'Z') && (letter < 'a' || letter > 'z')) return false;
  }
  return true;
}

// A chunk whose type begins with a capital letter is one that a decoder cannot do without.
bool IsCriticalPngChunk(uint32_t type) {
  constexpr uint32_t kAncillaryBit = uint32_t{0x20} << 24;
  return (type & kAncillaryBit) == 0;
}

std::optional<Survey> SurveyPng(Bytes file) {
  constexpr size_t kSignatureBytes = 8;
  constexpr uint32_t kHeader = 0x49484452;  // "IHDR"
  constexpr uint32_t kData = 0x49444154;    // "IDAT"
  constexpr uint32_t kEnd = 0x49454E44;     // "IEND"
  constexpr uint64_t kBestDeflateRatio = 1032;

  ByteReader reader(file, ByteReader::Order::kBigEndian);
  reader.Take(kSignatureBytes);
  Survey survey;
  int sample_bits = 1;
  for (uint32_t type = 0; type != kEnd;) {
    const uint32_t length = reader.U32();
    const size_t typed_start = reader.position();
    type = reader.U32();
    ByteReader chunk(reader.Take(length), ByteReader::Order::kBigEndian);
    const size_t typed_end = reader.position();
    const uint32_t checksum = reader.U32();
    if (!reader.ok()) return std::nullopt;
    // Some codecs decode damaged picture data, or a chunk of no known kind, without a word.
    const Bytes typed = file.subspan(typed_start, typed_end - typed_start);
    if (!IsPngChunkType(type)) return std::nullopt;
    if (IsCriticalPngChunk(type) && checksum != PngChecksum(typed)) return std::nullopt;
    if (type == kHeader) {
      survey.width = chunk.U32();
      survey.height = chunk.U32();
      sample_bits = std::max<int>(chunk.U8(), 1);
    }
    if (type == kData) survey.pixel_capacity += length * kBestDeflateRatio * 8 / sample_bits;
  }
  return survey;
}

// The next marker that starts a segment or ends the picture, or 0. Coded data holds 0xFF only in
// front of a zero or a restart marker.
uint8_t NextJpegMarker(ByteReader* reader) {
  constexpr uint8_t kPrefix = 0xFF;
  constexpr uint8_t kFirstRestart = 0xD0;
  constexpr uint8_t kStartOfImage = 0xD8;
  for (uint8_t previous = 0; reader->remaining() > 0;) {
    const uint8_t byte = reader->U8();
    const bool stands_alone = byte <= 1 || (byte >= kFirstRestart && byte <= kStartOfImage);
    if (previous == kPrefix && byte != kPrefix && !stands_alone) return byte;
    previous = byte;
  }
  return 0;
}

// What the frame and scan headers of a JPEG file say about the coefficients that its scans hold.
class JpegScans {
 public:
  void ReadFrame(uint8_t marker, ByteReader segment) {
    constexpr uint8_t kProgressive[] = {0xC2, 0xCA};
    constexpr uint8_t kFirstArithmetic = 0xC9;
    constexpr int kSizeBytes = 5;       // Precision, height and width.
    constexpr int kComponentBytes = 2;  // Behind the id: sampling and quantization table.
    progressive_ = std::ranges::count(kProgressive, marker) > 0;
    arithmetic_ = marker >= kFirstArithmetic;
    finished_.clear();
    segment.Take(kSizeBytes);
    for (int count = segment.U8(); count > 0 && segment.ok(); --count) {
      finished_[segment.U8()].reset();
      segment.Take(kComponentBytes);
    }
  }

  // A sequential scan gives its components whole; a progressive one finishes its range of
  // coefficients when it brings them down to their lowest bit.
  void ReadScan(ByteReader segment) {
    constexpr int kLastCoefficient = 63;
    constexpr uint8_t kLowBitMask = 0x0F;
    std::vector<uint8_t> ids;
    for (int count = segment.U8(); count > 0 && segment.ok(); --count) {
      ids.push_back(segment.U8());
      segment.U8();  // Its coding tables.
    }
    const int first = segment.U8();
    const int last = std::min<int>(segment.U8(), kLastCoefficient);
    const bool to_lowest_bit = (segment.U8() & kLowBitMask) == 0;
    if (!segment.ok()) return;
    for (const uint8_t id : ids) {
      const auto component = finished_.find(id);
      if (component == finished_.end()) continue;
      if (!progressive_) component->second.set();
      for (int k = first; progressive_ && to_lowest_bit && k <= last; ++k) component->second.set(k);
    }
  }

  bool FinishesEveryCoefficient() const {
    return !finished_.empty() && std::ranges::all_of(finished_, [](const auto& component) {
      return component.second.all();
    });
  }

  bool arithmetic() const { return arithmetic_; }

 private:
  bool progressive_ = false;
  bool arithmetic_ = false;
  std::map<uint8_t, std::bitset<64>> finished_;  // By component id, a bit for each coefficient.
};

std::optional<Survey> SurveyJpeg(Bytes file) {
  constexpr uint8_t kFrameMarkers[] = {0xC0, 0xC1, 0xC2, 0xC9, 0xCA};
  constexpr uint8_t kStartOfScan = 0xDA;
  constexpr uint8_t kEndOfImage = 0xD9;
  constexpr int kLengthBytes = 2;
  constexpr uint64_t kBestPixelsPerByte = 512;  // One bit for a block of 8 x 8.
  // A scan of a few bytes costs a pass over the whole picture. Encoders write about ten.
  constexpr int kMaxScans = 500;

  ByteReader reader(file, ByteReader::Order::kBigEndian);
  Survey survey{.pixel_capacity = file.size() * kBestPixelsPerByte};
  JpegScans jpeg;
  int scans = 0;
  for (uint8_t marker = 0; (marker = NextJpegMarker(&reader)) != kEndOfImage;) {
    // Some writers stop after the coded data of the last scan. Such a file is whole only when its
    // scans finish every coefficient of every component, and the decoder is to tell whether the
    // last scan lost coded data. An arithmetic decoder cannot: it reads the end of the file as
    // zeros, which a scan's coder leaves out at its end.
    if (marker == 0 && scans > 0) {
      if (jpeg.arithmetic() || !jpeg.FinishesEveryCoefficient()) return std::nullopt;
      survey.lacks_end_marker = true;
      break;
    }
    const int length = std::max<int>(reader.U16(), kLengthBytes);
    ByteReader segment(reader.Take(length - kLengthBytes), ByteReader::Order::kBigEndian);
    if (!reader.ok() || (marker == kStartOfScan && ++scans > kMaxScans)) return std::nullopt;
    if (marker == kStartOfScan) jpeg.ReadScan(segment);
    if (std::ranges::count(kFrameMarkers, marker) > 0) {
      jpeg.ReadFrame(marker, segment);
      segment.U8();  // Precision.
      survey.height = segment.U16();
      survey.width = segment.U16();
    }
  }
  return survey;
}

void SkipGifPalette(ByteReader* reader, uint8_t flags) {
  constexpr uint8_t kHasPalette = 0x80;
  constexpr uint8_t kSizeBits = 0x07;
  if (flags & kHasPalette) reader->Take(uint64_t{3} << ((flags & kSizeBits) + 1));
}

uint64_t SkipGifBlocks(ByteReader* reader) {
  uint64_t total = 0;
  while (const size_t length = reader->Take(reader->U8()).size()) total += length;
  return total;
}

std::optional<Survey> SurveyGif(Bytes file) {
  constexpr size_t kSignatureBytes = 6;
  constexpr uint64_t kBestPixelsPerByte = 2731;  // 4096 for a code of 12 bits.

  ByteReader reader(file);
  reader.Take(kSignatureBytes);
  Survey survey;
  survey.width = reader.U16();
  survey.height = reader.U16();
  const uint8_t screen_flags = reader.U8();
  reader.Take(2);  // Background and aspect.
  SkipGifPalette(&reader, screen_flags);

  uint8_t introducer = 0;
  while ((introducer = reader.U8()) == '!') {
    reader.U8();  // The kind of extension.
    SkipGifBlocks(&reader);
  }
  reader.Take(4);  // Left and top.
  const uint64_t image_width = reader.U16();
  const uint64_t image_height = reader.U16();
  SkipGifPalette(&reader, reader.U8());
  reader.U8();  // Code size.
  survey.pixel_capacity = SkipGifBlocks(&reader) * kBestPixelsPerByte;
  const bool has_its_pixels = image_width * image_height <= survey.pixel_capacity;
  if (introducer != ',' || !reader.ok() || !has_its_pixels) return std::nullopt;
  return survey;
}

// The first directory of a TIFF file, with 32-bit offsets or 64-bit ones.
class TiffDirectory {
 public:
  // False when the directory or one of its values reaches beyond the file.
  bool Read(Bytes file) {
    constexpr uint16_t kBigVersion = 43;
    order_ = file[0] == 'M' ? ByteReader::Order::kBigEndian : ByteReader::Order::kLittleEndian;
    ByteReader reader(file, order_);
    reader.Take(2);
    const bool big = reader.U16() == kBigVersion;
    word_bytes_ = big ? 8 : 4;
    reader.Seek(word_bytes_);
    reader.Seek(reader.Number(word_bytes_));
    for (uint64_t entries = reader.Number(big ? 8 : 2); entries > 0; --entries) {
      if (!ReadEntry(file, &reader)) return false;
    }
    reader.Take(word_bytes_);  // Where the next directory lies.
    return reader.ok();
  }

  std::vector<uint64_t> Values(uint16_t tag) const {
    std::vector<uint64_t> values;
    const auto entry = entries_.find(tag);
    if (entry == entries_.end()) return values;
    for (ByteReader reader(entry->second.values, order_); reader.remaining() > 0;) {
      values.push_back(reader.Number(entry->second.value_bytes));
    }
    return values;
  }

  uint64_t Value(uint16_t tag, uint64_t absent) const {
    const std::vector<uint64_t> values = Values(tag);
    return values.empty() ? absent : values[0];
  }

 private:
  struct Entry {
    int value_bytes;
    Bytes values;
  };

  bool ReadEntry(Bytes file, ByteReader* reader) {
    constexpr int kBytesByType[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 8, 8, 8};
    const uint16_t tag = reader->U16();
    const uint16_t type = reader->U16();
    const int value_bytes = type < std::size(kBytesByType) ? kBytesByType[type] : 0;
    const uint64_t size =
        std::min<uint64_t>(reader->Number(word_bytes_), file.size()) * value_bytes;
    // Values that do not fit into their entry lie where it points.
    ByteReader values(file);
    const size_t in_entry = reader->position();
    const uint64_t offset = reader->Number(word_bytes_);
    values.Seek(size <= static_cast<uint64_t>(word_bytes_) ? in_entry : offset);
    entries_.emplace(tag, Entry{value_bytes, values.Take(size)});
    return reader->ok() && values.ok();
  }

  ByteReader::Order order_ = ByteReader::Order::kLittleEndian;
  int word_bytes_ = 0;
  std::map<uint16_t, Entry> entries_;
};

std::optional<Survey> SurveyTiff(Bytes file) {
  enum : uint16_t {
    kWidth = 256,
    kHeight = 257,
    kSampleBits = 258,
    kCompression = 259,
    kStripOffsets = 273,
    kStripBytes = 279,
    kTileOffsets = 324,
    kTileBytes = 325,
  };
  constexpr uint64_t kUncompressed = 1;
  constexpr uint64_t kBestRatio = 4096;  // Above what LZW, deflate and JPEG can reach.

  TiffDirectory directory;
  if (!directory.Read(file)) return std::nullopt;
  const bool in_strips = !directory.Values(kStripOffsets).empty();
  const std::vector<uint64_t> offsets = directory.Values(in_strips ? kStripOffsets : kTileOffsets);
  const std::vector<uint64_t> sizes = directory.Values(in_strips ? kStripBytes : kTileBytes);
  if (offsets.empty() || offsets.size() != sizes.size()) return std::nullopt;
  for (size_t i = 0; i < offsets.size(); ++i) {
    if (offsets[i] > file.size() || sizes[i] > file.size() - offsets[i]) return std::nullopt;
  }
  const uint64_t ratio =
      directory.Value(kCompression, kUncompressed) == kUncompressed ? 1 : kBestRatio;
  const uint64_t sample_bits = std::max<uint64_t>(directory.Value(kSampleBits, 1), 1);
  return Survey{static_cast<int64_t>(directory.Value(kWidth, 0)),
                static_cast<int64_t>(directory.Value(kHeight, 0)),
                file.size() * ratio * 8 / sample_bits};
}

// Where the first directory's "next directory" word lies, as an offset with the word's size; none
// when the directory or the word reaches beyond the file, which the survey refuses.
std::optional<std::pair<uint64_t, int>> FindFirstTiffLink(Bytes file) {
  constexpr uint16_t kBigVersion = 43;
  const ByteReader::Order order =
      file[0] == 'M' ? ByteReader::Order::kBigEndian : ByteReader::Order::kLittleEndian;
  ByteReader reader(file, order);
  reader.Take(2);
  const bool big = reader.U16() == kBigVersion;
  const int word_bytes = big ? 8 : 4;
  const uint64_t entry_bytes = big ? 20 : 12;
  reader.Seek(word_bytes);
  reader.Seek(reader.Number(word_bytes));
  const uint64_t entries = reader.Number(big ? 8 : 2);
  reader.Take(std::min<uint64_t>(entries, file.size()) * entry_bytes);
  const uint64_t link = reader.position();
  reader.Take(word_bytes);
  if (!reader.ok()) return std::nullopt;
  return std::pair{link, word_bytes};
}

struct FileKind {
  std::string_view signature;
  ImageCodec codec;
  std::optional<Survey> (*survey)(Bytes);
};

constexpr FileKind kFileKinds[] = {
    {"\x89PNG\r\n\x1A\n"sv, ImageCodec::kPng, SurveyPng},
    {"\xFF\xD8\xFF"sv, ImageCodec::kJpeg, SurveyJpeg},
    {"GIF8"sv, ImageCodec::kGif, SurveyGif},
    {"II*\0"sv, ImageCodec::kTiff, SurveyTiff},
    {"MM\0*"sv, ImageCodec::kTiff, SurveyTiff},
    {"II+\0"sv, ImageCodec::kTiff, SurveyTiff},
    {"MM\0+"sv, ImageCodec::kTiff, SurveyTiff},
};

}  // namespace

HRESULT ProbeImageFile(std::span<const uint8_t> file, ImageFileInfo* info) {
  const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
  for (const FileKind& kind : kFileKinds) {
    if (!text.starts_with(kind.signature)) continue;
    const std::optional<Survey> survey = kind.survey(file);
    if (!survey) return E_FAIL;
    RETURN_IF_FAILED(CheckClaimedSize(survey->width, survey->height, survey->pixel_capacity));
    *info = {kind.codec, static_cast<int>(survey->width), static_cast<int>(survey->height),
             survey->lacks_end_marker};
    return S_OK;
  }
  return E_INVALIDARG;
}

HRESULT CheckClaimedSize(int64_t width, int64_t height, uint64_t pixel_capacity) {
  if (width < 1 || height < 1) return E_FAIL;
  const int64_t believable = std::max(static_cast<int64_t>(pixel_capacity), kSmallPicturePixels);
  if (width > believable / height) return E_FAIL;
  return Raster::IsValidSize(width, height) ? S_OK : E_OUTOFMEMORY;
}

void EndTiffChainAtFirstDirectory(std::span<uint8_t> file) {
  const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
  const bool is_tiff = std::ranges::any_of(kFileKinds, [&](const FileKind& kind) {
    return kind.codec == ImageCodec::kTiff && text.starts_with(kind.signature);
  });
  if (!is_tiff) return;
  const std::optional<std::pair<uint64_t, int>> link = FindFirstTiffLink(file);
  if (link) std::fill_n(file.begin() + static_cast<ptrdiff_t>(link->first), link->second, 0);
}

void DropDamagedPngChunks(std::vector<uint8_t>* file) {
  constexpr std::string_view kSignature = "\x89PNG\r\n\x1A\n";
  constexpr uint32_t kEnd = 0x49454E44;  // "IEND"
  constexpr size_t kLengthBytes = 4;
  const Bytes bytes(*file);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!text.starts_with(kSignature)) return;
  std::vector<std::pair<size_t, size_t>> damaged;  // Where each chunk to drop begins and ends.
  ByteReader reader(bytes, ByteReader::Order::kBigEndian);
  reader.Seek(kSignature.size());
  for (uint32_t type = 0; type != kEnd && reader.remaining() > 0;) {
    const size_t start = reader.position();
    const uint32_t length = reader.U32();
    type = reader.U32();
    reader.Take(length);
    const size_t typed_end = reader.position();
    const uint32_t checksum = reader.U32();
    if (!reader.ok()) break;  // A chunk cut short is the survey's to refuse.
    const Bytes typed = bytes.subspan(start + kLengthBytes, typed_end - start - kLengthBytes);
    // A chunk whose type is damaged too is the survey's to refuse.
    if (IsPngChunkType(type) && !IsCriticalPngChunk(type) && checksum != PngChecksum(typed)) {
      damaged.emplace_back(start, reader.position());
    }
  }
  // Each byte moves once, towards the front.
  auto kept_end =
      file->begin() + static_cast<ptrdiff_t>(damaged.empty() ? file->size() : damaged[0].first);
  for (size_t i = 0; i < damaged.size(); ++i) {
    const size_t next = i + 1 < damaged.size() ? damaged[i + 1].first : file->size();
    kept_end = std::copy(file->begin() + static_cast<ptrdiff_t>(damaged[i].second),
                         file->begin() + static_cast<ptrdiff_t>(next), kept_end);
  }
  file->erase(kept_end, file->end());
}

}  // namespace verdiq
