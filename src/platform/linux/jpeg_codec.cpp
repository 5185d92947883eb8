// JPEG through libjpeg-turbo. Its error handler must not return and leaves by longjmp, so whatever
// has a destructor lives outside the functions that call setjmp.
#include <array>
#include <csetjmp>
#include <cstdio>

// clang-format off: jerror.h needs jpeglib.h, which needs <cstdio>.
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

#include "platform/image_codec.h"
#include "platform/linux/codecs.h"

namespace verdiq {
namespace {

struct ErrorHandler : jpeg_error_mgr {
  ErrorHandler() {
    jpeg_std_error(this);
    error_exit = Fail;
    emit_message = OnMessage;
  }

  [[noreturn]] static void Fail(j_common_ptr codec) {
    std::longjmp(static_cast<ErrorHandler*>(codec->err)->failed, 1);
  }

  // The library only warns of lost picture data, and goes on with grey: a scan whose coded data
  // stops at a marker before its last block, a missing restart marker, a code that no table has.
  // Its other warnings are about oddities that cameras really write.
  static void OnMessage(j_common_ptr codec, int /*level*/) {
    switch (codec->err->msg_code) {
      case JWRN_JPEG_EOF:
      case JWRN_HIT_MARKER:
      case JWRN_HUFF_BAD_CODE:
      case JWRN_MUST_RESYNC:
        Fail(codec);
      default:
        break;
    }
  }

  std::jmp_buf failed{};
};

struct Destination : jpeg_destination_mgr {
  explicit Destination(std::vector<uint8_t>* target) : jpeg_destination_mgr{}, file(target) {
    init_destination = [](j_compress_ptr codec) { Flush(codec, 0); };
    empty_output_buffer = [](j_compress_ptr codec) { return Flush(codec, kChunkBytes); };
    term_destination = [](j_compress_ptr codec) {
      Flush(codec, kChunkBytes - codec->dest->free_in_buffer);
    };
  }

  static boolean Flush(j_compress_ptr codec, size_t count) {
    auto* self = static_cast<Destination*>(codec->dest);
    if (!PutBytes(self->file, self->file->size(), self->chunk.data(), count)) {
      ErrorHandler::Fail(reinterpret_cast<j_common_ptr>(codec));
    }
    self->next_output_byte = self->chunk.data();
    self->free_in_buffer = kChunkBytes;
    return TRUE;
  }

  static constexpr size_t kChunkBytes = 4096;
  std::vector<uint8_t>* file;
  std::array<uint8_t, kChunkBytes> chunk{};
};

// Files with an Adobe marker store the light that each ink lets through, others the ink itself.
void CmykToBgra(std::span<Bgra> row, bool stores_light) {
  const auto light = [&](uint8_t sample) { return stores_light ? sample : 255 - sample; };
  for (Bgra& pixel : row) {
    const auto [cyan, magenta, yellow, black] = pixel;
    const int level = light(black);
    const auto mix = [&](uint8_t ink) {
      return static_cast<uint8_t>((light(ink) * level + 127) / 255);
    };
    pixel = {mix(yellow), mix(magenta), mix(cyan), kOpaqueAlpha};
  }
}

bool ReadPicture(jpeg_decompress_struct* codec, std::span<const uint8_t> file, Raster* picture) {
  if (setjmp(static_cast<ErrorHandler*>(codec->err)->failed)) return false;
  jpeg_create_decompress(codec);
  jpeg_mem_src(codec, file.data(), file.size());
  jpeg_read_header(codec, TRUE);
  if (!picture->HasSize(codec->image_width, codec->image_height)) return false;

  const bool is_cmyk = codec->out_color_space == JCS_CMYK;
  if (!is_cmyk) codec->out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(codec);
  for (int y = 0; y < picture->height(); ++y) {
    JSAMPROW row = picture->RowBytes(y);
    if (jpeg_read_scanlines(codec, &row, 1) != 1) return false;
    if (is_cmyk) CmykToBgra(picture->Row(y), codec->saw_Adobe_marker);
  }
  picture->alpha = AlphaKind::kOpaque;
  return true;
}

bool WritePicture(jpeg_compress_struct* codec, const Raster& picture, Destination* destination) {
  if (setjmp(static_cast<ErrorHandler*>(codec->err)->failed)) return false;
  jpeg_create_compress(codec);
  codec->dest = destination;
  codec->image_width = picture.width();
  codec->image_height = picture.height();
  codec->input_components = sizeof(Bgra);
  codec->in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(codec);
  jpeg_set_quality(codec, kJpegQuality, TRUE);
  jpeg_start_compress(codec, TRUE);
  for (int y = 0; y < picture.height(); ++y) {
    auto* row = const_cast<JSAMPROW>(picture.RowBytes(y));
    jpeg_write_scanlines(codec, &row, 1);
  }
  jpeg_finish_compress(codec);
  return true;
}

}  // namespace

bool DecodeJpeg(std::span<const uint8_t> file, Raster* picture) {
  ErrorHandler errors;
  jpeg_decompress_struct codec{};
  codec.err = &errors;
  const bool decoded = ReadPicture(&codec, file, picture);
  jpeg_destroy_decompress(&codec);
  return decoded;
}

// With its end marker put back, a file that lost coded data of its last scan makes the decoder warn
// that the scan stops short, which fails the decode. The decoder reads ahead at the end of a scan
// without warning, and warns only when it needs the bits.
HRESULT DecodeJpegWithoutEnd(std::span<const uint8_t> file, Raster* picture) {
  constexpr uint8_t kEndMarker[] = {0xFF, 0xD9};
  std::vector<uint8_t> ended(file.begin(), file.end());
  ended.insert(ended.end(), std::begin(kEndMarker), std::end(kEndMarker));
  return DecodeJpeg(ended, picture) ? S_OK : E_FAIL;
}

bool EncodeJpeg(const Raster& picture, std::vector<uint8_t>* file) {
  ErrorHandler errors;
  Destination destination(file);
  jpeg_compress_struct codec{};
  codec.err = &errors;
  const bool encoded = WritePicture(&codec, picture, &destination);
  jpeg_destroy_compress(&codec);
  return encoded;
}

}  // namespace verdiq
