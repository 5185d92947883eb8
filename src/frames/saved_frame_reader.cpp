/*
 * Parses both saved forms with one grammar: the base class knows the order of the fields, and each
 * derived reader supplies where the bytes come from and how a text is framed. Reading consumes the
 * bytes, so the calls must follow the order in which the writer laid the fields down. Failures
 * travel as exceptions up to the two functions at the end, which turn them into an HRESULT. The
 * stream reader takes the objects in a separate step, after the rest of the extras.
 */
#include <algorithm>
#include <string>
#include <utility>

#include "frames/saved_frame.h"
#include "platform/result.h"

namespace verdiq {
namespace {

// Reads what both forms have in common. A failure is thrown as a ResultError.
class FormReader {
 public:
  // The main block is read whatever the mask says, because the extras lie behind it. Their flag is
  // consumed even when they are not wanted.
  SavedFrame ReadFrame(eQFrameClone mask) {
    SavedFrame frame;
    if (ReadFlag()) frame.main = ReadMainBlock();
    if (ReadFlag() && (mask & eQFC_Data)) frame.extras = ReadExtras();
    return frame;
  }

  template <class T = uint32_t>
  T Read() {
    T value;
    Fill({reinterpret_cast<uint8_t*>(&value), sizeof value});
    return value;
  }

 protected:
  ~FormReader() = default;

  // Fills all of `bytes`.
  virtual void Fill(std::span<uint8_t> bytes) = 0;
  virtual std::u16string ReadText() = 0;

  // The text of a string of `size` bytes, without the terminator, which is left to be read.
  std::u16string ReadTextBody(uint32_t size) {
    if (size < sizeof(char16_t)) throw ResultError(E_FAIL);
    // For size 6 this reads 4 bytes: 41 00 42 00 gives "AB". The text ends early at a zero unit,
    // but the bytes after it are consumed too, so the next field is still found.
    const Bytes bytes = ReadBytes(size - sizeof(char16_t));
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size() && (bytes[i] | bytes[i + 1]) != 0; i += 2) {
      text += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    }
    return text;
  }

 private:
  bool ReadFlag() {
    const uint32_t flag = Read();
    if (flag > 1) throw ResultError(E_FAIL);
    return flag == 1;
  }

  // Not every stream can tell how much it has left, so memory grows only as the bytes arrive.
  Bytes ReadBytes(size_t size) {
    constexpr size_t kStep = 64 * 1024;
    Bytes bytes;
    // 150000 bytes are asked for as 65536, 65536 and 18928, so a size that is far too large fails
    // at the first step that finds too few bytes.
    while (bytes.size() < size) {
      const size_t done = bytes.size();
      // Tested before growing: after 32767 full steps, 2147418112 bytes, another one would pass
      // INT32_MAX.
      if (done + kStep > INT32_MAX) throw ResultError(kInvalidData);
      bytes.resize(std::min(size, done + kStep));
      Fill(std::span(bytes).subspan(done));
    }
    return bytes;
  }

  SavedFrame::MainBlock ReadMainBlock() {
    SavedFrame::MainBlock main;
    main.picture_size = Read<int32_t>();
    main.buffer_id = Read<uint64_t>();
    main.audio = ReadBytes(Read());
    main.time = Read<Q_TIME>();
    main.props = Read<Q_AV_PROPS>();
    return main;
  }

  Attachments ReadExtras() {
    Attachments extras;
    for (uint32_t left = Read(); left > 0; --left) {
      const std::u16string name = ReadText();
      const uint32_t size = Read();
      // The item's size is kept as stored, while the number of bytes to read is derived from it,
      // as size 0 still carries 8. The payload is consumed before the name is looked up, so a name
      // that is there already does not upset the position.
      extras.data.AddIfAbsent(
          name, {static_cast<int32_t>(size), ReadBytes(DataItem::PayloadSizeFor(size))});
    }
    for (uint32_t left = Read(); left > 0; --left) {
      const std::u16string name = ReadText();
      extras.strings.AddIfAbsent(name, ReadText());
    }
    return extras;
  }
};

class MemoryFormReader final : public FormReader {
 public:
  explicit MemoryFormReader(std::span<const uint8_t> form) : left_(form) {}

 private:
  void Fill(std::span<uint8_t> bytes) override {
    if (bytes.size() > left_.size()) throw ResultError(kEndOfData);
    std::copy_n(left_.begin(), bytes.size(), bytes.begin());
    left_ = left_.subspan(bytes.size());
  }

  std::u16string ReadText() override {
    const uint32_t size = Read();
    // A size of 0 is an empty text with no terminator behind it.
    if (size == 0) return {};
    std::u16string text = ReadTextBody(size);
    Read<char16_t>();
    return text;
  }

  std::span<const uint8_t> left_;
};

class StreamFormReader final : public FormReader {
 public:
  explicit StreamFormReader(IStream& stream) : stream_(stream) {}

  void ReadObjects(Attachments& extras) {
    for (uint32_t left = Read(); left > 0; --left) {
      const std::u16string name = ReadText();
      ComPtr<IUnknown> object;
      // This reads the stream without counting in `consumed_`. ReadText is not affected, because
      // it uses only the difference within one text.
      const HRESULT result = CoUnmarshalInterface(&stream_, IID_IUnknown, object.PutVoid());
      // Wine gives the second answer to data that ends after its header.
      if (result == STG_E_READFAULT || result == E_NOTIMPL) throw ResultError(kEndOfData);
      if (SUCCEEDED(result)) extras.objects.AddIfAbsent(name, std::move(object));
    }
  }

 private:
  static constexpr uint32_t kLongestText = 0x100000;

  void Fill(std::span<uint8_t> bytes) override {
    // A stream may deliver less than was asked for, hence the loop. No bytes at all count as the
    // end.
    while (!bytes.empty()) {
      ULONG read = 0;
      const HRESULT result = stream_.Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
      if (FAILED(result)) throw ResultError(result);
      if (read == 0 || read > bytes.size()) throw ResultError(kEndOfData);
      bytes = bytes.subspan(read);
      consumed_ += read;
    }
  }

  // A failure puts the stream back to where the text began.
  std::u16string ReadText() override {
    const int64_t start = consumed_;
    try {
      const uint32_t size = Read();
      if (size == 0) return {};
      if (size > kLongestText) throw ResultError(kAccessDenied);
      std::u16string text = ReadTextBody(size);
      if (Read<char16_t>() != 0) throw ResultError(E_FAIL);
      return text;
    } catch (const ResultError&) {
      // With 10 bytes consumed since the start, this seeks by -10. Its own result is ignored, so
      // that the caller gets the first error.
      SeekStream(stream_, start - consumed_, STREAM_SEEK_CUR);
      throw;
    }
  }

  IStream& stream_;
  int64_t consumed_ = 0;
};

}  // namespace

HRESULT ReadMemoryForm(std::span<const uint8_t> form, eQFrameClone mask, SavedFrame* frame) {
  return TranslateExceptions([&] {
    *frame = MemoryFormReader(form).ReadFrame(mask);
    return S_OK;
  });
}

HRESULT ReadStreamForm(IStream& stream, eQFrameClone mask, SavedFrame* frame) {
  return TranslateExceptions([&] {
    StreamFormReader reader(stream);
    if (reader.Read() != kStreamTag) return E_FAIL;
    *frame = reader.ReadFrame(mask);
    if (frame->extras) reader.ReadObjects(*frame->extras);
    return S_OK;
  });
}

}  // namespace verdiq
