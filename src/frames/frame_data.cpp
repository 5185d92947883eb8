// The frame's data items, by FourCC and by name.
#include <cstring>
#include <utility>

#include "frames/frame.h"
#include "frames/other_frame.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

// Keeps the data items in one map under their names; the FourCC methods turn the code into a name
// and reach the same items. maps_lock_ guards the map, shared for lookups and exclusive for
// changes, and new content is read from the caller before the exclusive lock is taken. An item of
// size 0 is a plain 64-bit value in an eight-byte payload, where ValueOf finds it. The Get methods
// lend addresses inside the map, which hold only until the item is replaced or removed, whereas
// FrameDataCopy gives away a block that the caller frees.
int64_t ValueOf(const DataItem& item) {
  int64_t value = 0;
  std::memcpy(&value, item.payload.data(), sizeof value);
  return value;
}

}  // namespace

HRESULT CCoQFrame2::FrameDataGetByIndex(int32_t index, int32_t* fourcc, int32_t* size,
                                        int64_t* data) noexcept {
  SetIfAsked(fourcc, 0);
  SetIfAsked(size, 0);
  SetIfAsked(data, 0);
  return TranslateExceptions([&] {
    Bstr name;
    RETURN_IF_FAILED(QVDataGetByIndex(index, name.Put(), size, data));
    SetIfAsked(fourcc, static_cast<int32_t>(FourCCOfName(name.View())));
    return S_OK;
  });
}

HRESULT CCoQFrame2::FrameDataGet(int32_t fourcc, int32_t* size, int64_t* data) noexcept {
  // QVDataGet writes nothing when it does not find the name, so these zeros are what the caller
  // then sees.
  SetIfAsked(size, 0);
  SetIfAsked(data, 0);
  return TranslateExceptions(
      [&] { return QVDataGet(Bstr(NameOfFourCC(static_cast<uint32_t>(fourcc))), size, data); });
}

HRESULT CCoQFrame2::FrameDataSet(int32_t fourcc, int32_t size, int64_t data) noexcept {
  return TranslateExceptions([&] {
    if (fourcc != 0) {
      return QVDataSet(Bstr(NameOfFourCC(static_cast<uint32_t>(fourcc))), size, data);
    }
    // FourCC 0 stands for the whole set. A negative size removes a single item in QVDataSet but is
    // refused for a blob. Size 0 is let through, as FrameDataCopyFrom passes it for a source that
    // has nothing.
    if (size < 0) return E_INVALIDARG;
    Bytes blob;
    RETURN_IF_FAILED(ReadCallerBytes(data, size, &blob));
    DataItems items = UnpackDataItems(blob);
    const ExclusiveGuard guard(maps_lock_);
    attachments_.data = std::move(items);
    return S_OK;
  });
}

HRESULT CCoQFrame2::FrameDataCopy(int32_t fourcc, int32_t* size, int64_t* data) noexcept {
  if (!size || !data) return E_POINTER;
  *size = 0;
  *data = 0;
  return TranslateExceptions([&] {
    const SharedGuard guard(maps_lock_);
    if (fourcc == 0) {
      HandOutCopy(PackDataItems(attachments_.data), size, data);
      return S_OK;
    }
    const DataItem* item = attachments_.data.Find(NameOfFourCC(static_cast<uint32_t>(fourcc)));
    if (!item) return kFileNotFound;
    HandOutCopy(item->bytes(), size, data);
    return S_OK;
  });
}

// The source is read first: it may fail, and it may be this very frame.
HRESULT CCoQFrame2::FrameDataCopyFrom(IQFrame_I* source, int32_t mode) noexcept {
  int32_t size = 0;
  int64_t address = 0;
  if (source) RETURN_IF_FAILED(source->FrameDataCopy(0, &size, &address));
  const TaskMemory blob(FromAddress(address));
  // Below kAlwaysReplaceData, a source without data leaves this frame's items as they are. A null
  // source counts as one without data, since size then stays 0.
  if (size > 0 || mode >= kAlwaysReplaceData) RETURN_IF_FAILED(FrameDataSet(0, size, address));
  return size > 0 ? S_OK : S_FALSE;
}

HRESULT CCoQFrame2::QVDataGetByIndex(int32_t index, BSTR* name, int32_t* size,
                                     int64_t* data) noexcept {
  return TranslateExceptions([&] {
    const SharedGuard guard(maps_lock_);
    const auto* entry = attachments_.data.At(index);
    if (!entry) return kInvalidIndex;
    CopyTextTo(entry->name, name);
    SetIfAsked(size, entry->value.size);
    SetIfAsked(data, ToAddress(entry->value.payload.data()));
    return S_OK;
  });
}

HRESULT CCoQFrame2::QVDataGet(BSTR name, int32_t* size, int64_t* data) noexcept {
  // Without a name, the call gives the id of the picture's buffer, as 64 bits in `data`.
  if (!name) {
    SetIfAsked(size, 0);
    return FrameBufferIdGet(reinterpret_cast<uint64_t*>(data));
  }
  const SharedGuard guard(maps_lock_);
  const DataItem* item = attachments_.data.Find(TextOf(name));
  if (!item) return kFileNotFound;
  SetIfAsked(size, item->size);
  SetIfAsked(data, item->size > 0 ? ToAddress(item->payload.data()) : ValueOf(*item));
  return S_OK;
}

// The sign of `size` decides: positive copies that many bytes, zero stores `data` itself, and
// negative removes the item, with S_FALSE if there was none. After a call with size 0 and data 42,
// QVDataGet returns size 0 and the number 42, not an address.
HRESULT CCoQFrame2::QVDataSet(BSTR name, int32_t size, int64_t data) noexcept {
  if (TextOf(name).empty()) return E_INVALIDARG;
  return TranslateExceptions([&] {
    DataItem item = {size, {}};
    if (size == 0) AppendRaw(item.payload, data);
    if (size > 0) RETURN_IF_FAILED(ReadCallerBytes(data, size, &item.payload));
    const ExclusiveGuard guard(maps_lock_);
    if (size < 0) return attachments_.data.Remove(TextOf(name)) ? S_OK : S_FALSE;
    attachments_.data.Set(TextOf(name), std::move(item));
    return S_OK;
  });
}

}  // namespace verdiq
