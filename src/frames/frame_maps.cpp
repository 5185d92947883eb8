// The frame's attached objects and strings. An object's own code may call back into the frame, so
// none is released or made local under the lock.
#include <utility>

#include "frames/frame.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

// A reserved value rather than a name: QVStringSet compares the value it is given with this text,
// so a string with exactly this content cannot be stored through it.
constexpr std::u16string_view kRemoveString = u"__qv_remove__";

}  // namespace

// Takes over the one reference in `stored` and passes it to the caller through Detach; if nobody
// asked for the object, that reference is released on return. A failed attempt to make the object
// local is not reported: the stored object is then handed out as it is.
void CCoQFrame2::HandOutObject(ComPtr<IUnknown> stored, bool make_local, IUnknown** object) {
  if (!object) return;
  ComPtr<IQVFrame> local;
  if (make_local && SUCCEEDED(allocator_->QVMakeLocal(stored.Get(), local.Put(), false))) {
    stored = Query<IUnknown>(local);
  }
  *object = stored.Detach();
}

HRESULT CCoQFrame2::QVObjectGetByIndex(int32_t index, BSTR* name, IUnknown** object,
                                       BOOL make_local) noexcept {
  SetIfAsked(object, nullptr);
  return TranslateExceptions([&] {
    ComPtr<IUnknown> stored;
    {
      // The inner block ends the lock before HandOutObject runs, because that may call into the
      // object. By then `stored` has its own reference, so a concurrent QVObjectSet cannot take
      // the object away.
      const SharedGuard guard(maps_lock_);
      const auto* entry = attachments_.objects.At(index);
      if (!entry) return kInvalidIndex;
      CopyTextTo(entry->name, name);
      stored = entry->value;
    }
    HandOutObject(std::move(stored), make_local, object);
    return S_OK;
  });
}

HRESULT CCoQFrame2::QVObjectGet(BSTR name, IUnknown** object, BOOL make_local) noexcept {
  SetIfAsked(object, nullptr);
  ComPtr<IUnknown> stored;
  {
    const SharedGuard guard(maps_lock_);
    const ComPtr<IUnknown>* found = attachments_.objects.Find(TextOf(name));
    if (!found) return kFileNotFound;
    stored = *found;
  }
  HandOutObject(std::move(stored), make_local, object);
  return S_OK;
}

HRESULT CCoQFrame2::QVObjectSet(BSTR name, IUnknown* object) noexcept {
  return TranslateExceptions([&] {
    ComPtr<IUnknown> replaced;  // Outlives the guard.
    const ExclusiveGuard guard(maps_lock_);
    // The second reference means that Set does not drop the last one while the lock is held. The
    // object's destructor, if it comes to that, runs when `replaced` goes, after the guard.
    if (const auto* found = attachments_.objects.Find(TextOf(name))) replaced = *found;
    attachments_.objects.Set(TextOf(name), object);
    return S_OK;
  });
}

HRESULT CCoQFrame2::QVStringGetByIndex(int32_t index, BSTR* name, BSTR* value) noexcept {
  return TranslateExceptions([&] {
    const SharedGuard guard(maps_lock_);
    const auto* entry = attachments_.strings.At(index);
    if (!entry) return kInvalidIndex;
    // Both copies are made before `*name` is written, so an exception in either leaves the
    // caller's name untouched and frees the copy.
    Bstr name_copy(entry->name);
    CopyTextTo(entry->value, value);
    if (name) *name = name_copy.Detach();
    return S_OK;
  });
}

HRESULT CCoQFrame2::QVStringGet(BSTR name, BSTR* value) noexcept {
  return TranslateExceptions([&] {
    const SharedGuard guard(maps_lock_);
    const std::u16string* found = attachments_.strings.Find(TextOf(name));
    if (!found) return kFileNotFound;
    CopyTextTo(*found, value);
    return S_OK;
  });
}

HRESULT CCoQFrame2::QVStringSet(BSTR name, BSTR value) noexcept {
  return TranslateExceptions([&] {
    const ExclusiveGuard guard(maps_lock_);
    // A null value removes the item just as the marker does, while a BSTR that is not null but has
    // no characters is stored as a value. Removing a name that is not there gives S_FALSE, which
    // still counts as success.
    if (!value || TextOf(value) == kRemoveString) {
      return attachments_.strings.Remove(TextOf(name)) ? S_OK : S_FALSE;
    }
    attachments_.strings.Set(TextOf(name), std::u16string(TextOf(value)));
    return S_OK;
  });
}

}  // namespace verdiq
