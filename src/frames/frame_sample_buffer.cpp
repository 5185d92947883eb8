// The frame as a media sample buffer: the picture is the sample, and data items its properties.
#include <cstdint>
#include <string_view>
#include <utility>

#include "frames/frame.h"
#include "platform/guarded_memory.h"
#include "platform/guid_text.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

constexpr std::u16string_view kSampleProperties = u"NSS2";
// The one length that stands for the whole picture again; every other is a count of bytes.
constexpr uint32_t kWholePictureLength = UINT32_MAX;

// Copies the whole item or, if the room is too small, nothing. The guarded copy turns a target
// that cannot be written into an error code.
HRESULT CopyItemOut(const DataItem& item, void* target, uint32_t room) {
  if (item.bytes().size() > room) return E_OUTOFMEMORY;
  return GuardedCopy(target, item.payload.data(), item.bytes().size()) ? S_OK : kAccessDenied;
}

}  // namespace

HRESULT CCoQFrame2::GetLength(uint32_t* length) noexcept {
  return length ? GetBufferAndLength(nullptr, length) : E_POINTER;
}

HRESULT CCoQFrame2::SetLength(uint32_t length) noexcept {
  const ExclusiveGuard guard(frame_lock_);
  // Has to be tested first: as a byte count it is larger than any int32_t size and would be
  // refused below. The -1 stored for it differs from 0, which is a valid length.
  if (length == kWholePictureLength) {
    sample_length_ = -1;
    return S_OK;
  }
  // Compares by value across signed and unsigned. For a picture of 1000 bytes, 1000 is accepted
  // and 1001 refused; whatever passes fits int32_t, so the cast below loses nothing.
  if (std::cmp_greater(length, picture_.size)) return E_OUTOFMEMORY;
  sample_length_ = static_cast<int32_t>(length);
  return S_OK;
}

HRESULT CCoQFrame2::GetMaxLength(uint32_t* length) noexcept {
  // Gives the size of the whole picture, whatever SetLength was told.
  return length ? FrameVideoGetBytes(reinterpret_cast<int32_t*>(length), nullptr) : E_POINTER;
}

HRESULT CCoQFrame2::GetBuffer(uint8_t** buffer) noexcept {
  return buffer ? GetBufferAndLength(buffer, nullptr) : E_POINTER;
}

HRESULT CCoQFrame2::GetBufferAndLength(uint8_t** buffer, uint32_t* length) noexcept {
  const SharedGuard guard(frame_lock_);
  // The picture may have been replaced by a smaller one since the length was set.
  const bool is_set = sample_length_ >= 0 && sample_length_ <= picture_.size;
  SetIfAsked(buffer, picture_.data);
  // With a length of 600 set and a picture of now 400 bytes, this gives 400. Address and length
  // are read under one lock, so they belong to the same picture.
  SetIfAsked(length, is_set ? sample_length_ : picture_.size);
  return S_OK;
}

HRESULT CCoQFrame2::GetSampleProperties(uint32_t size, uint8_t* properties) noexcept {
  if (!properties) return E_POINTER;
  const SharedGuard guard(maps_lock_);
  const DataItem* item = attachments_.data.Find(kSampleProperties);
  // A frame without the item answers S_OK and leaves the buffer untouched, unlike GetProperty,
  // which reports kFileNotFound.
  return item ? CopyItemOut(*item, properties, size) : S_OK;
}

HRESULT CCoQFrame2::SetSampleProperties(uint32_t size, const uint8_t* properties) noexcept {
  return TranslateExceptions([&] {
    return QVDataSet(Bstr(kSampleProperties), static_cast<int32_t>(size), ToAddress(properties));
  });
}

HRESULT CCoQFrame2::SetProperty(GUID property, const void* value, uint32_t size) noexcept {
  return TranslateExceptions([&] {
    // The GUID's text is the item's name, so GetProperty must form it in the same way to find the
    // item again. These properties share one set of names with the frame's other data items.
    return QVDataSet(Bstr(GuidToText(property)), static_cast<int32_t>(size), ToAddress(value));
  });
}

HRESULT CCoQFrame2::GetProperty(GUID property, void* value, uint32_t* size) noexcept {
  if (!size) return E_POINTER;
  return TranslateExceptions([&] {
    // Held until the copy is done, because `item` points into the map and a writer could remove
    // it.
    const SharedGuard guard(maps_lock_);
    const DataItem* item = attachments_.data.Find(GuidToText(property));
    if (!item) return kFileNotFound;
    // Stores the needed size and picks up the caller's room in one step, so the size is reported
    // even when the copy fails. For an item of 16 bytes and room for 8, `*size` becomes 16 and the
    // result is E_OUTOFMEMORY; the caller can try again with 16. A null `value` just asks for the
    // size.
    const uint32_t room = std::exchange(*size, item->size);
    return value ? CopyItemOut(*item, value, room) : S_OK;
  });
}

}  // namespace verdiq
