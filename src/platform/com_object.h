// The base of every COM object: reference count, interface map, aggregation and module lock.
//
//   class CCoThing : public ComObject<IQKey, IQProps> {
//     HRESULT FinalConstruct() override { return AggregateFreeThreadedMarshaler(); }
//     void* FindInterface(REFIID iid) noexcept override { return Match<IQKey, IQProps>(iid); }
//   };
//   ComPtr<CCoThing> thing;
//   RETURN_IF_FAILED(CreateObject(&thing));
#pragma once

#include <atomic>
#include <concepts>
#include <utility>

#include "platform/module.h"
#include "platform/result.h"
#include "verdiq/com_ptr.h"

namespace verdiq {

// What does not depend on an object's interfaces.
class ComObjectRoot {
 public:
  ComObjectRoot(const ComObjectRoot&) = delete;
  ComObjectRoot& operator=(const ComObjectRoot&) = delete;

  // The object's COM identity: that of the outer object when it is aggregated.
  IUnknown* GetControllingUnknown() noexcept { return outer_ ? outer_ : OwnUnknown(); }

  // Takes over a new object, runs its final construction and asks it for `iid`. On any failure the
  // object is destroyed.
  static HRESULT Launch(ComObjectRoot* fresh, IUnknown* outer, REFIID iid, void** out) noexcept;

 protected:
  ComObjectRoot() = default;
  virtual ~ComObjectRoot() = default;

  // The part of construction that can fail or hands out references. It may throw.
  virtual HRESULT FinalConstruct() { return S_OK; }
  // Runs before the destructors, also after a failed FinalConstruct.
  virtual void FinalRelease() noexcept {}
  // The interface map: the part of this object that answers `iid`, or null.
  virtual void* FindInterface(REFIID iid) noexcept = 0;
  // The aggregated object that answers `iid`, or null.
  virtual IUnknown* FindAggregate(REFIID) noexcept { return nullptr; }

  // Makes the object answer IMarshal so that any thread uses its pointers directly.
  HRESULT AggregateFreeThreadedMarshaler() noexcept;

 private:
  template <class First, class... Others>
  friend class ComObject;

  // The IUnknown by which an outer object owns this one; it alone does not delegate.
  class InnerUnknown final : public IUnknown {
   public:
    explicit InnerUnknown(ComObjectRoot* object) noexcept : object_(object) {}
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override {
      return object_->InnerQuery(iid, out);
    }
    ULONG AddRef() noexcept override { return object_->InnerAddRef(); }
    ULONG Release() noexcept override { return object_->InnerRelease(); }

   private:
    ComObjectRoot* object_;
  };

  virtual IUnknown* OwnUnknown() noexcept = 0;
  HRESULT InnerQuery(REFIID iid, void** out) noexcept;
  ULONG InnerAddRef() noexcept { return static_cast<ULONG>(++references_); }
  ULONG InnerRelease() noexcept;

  ModuleLock module_lock_;
  std::atomic<int32_t> references_ = 1;  // The first is the creator's.
  IUnknown* outer_ = nullptr;
  InnerUnknown inner_{this};
  ComPtr<IUnknown> marshaler_;
};

// Implements IUnknown for its bases: interfaces, or classes that each implement one.
template <class First, class... Others>
class ComObject : public First, public Others..., public ComObjectRoot {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) noexcept final {
    return outer_ ? outer_->QueryInterface(iid, out) : InnerQuery(iid, out);
  }
  ULONG AddRef() noexcept final { return outer_ ? outer_->AddRef() : InnerAddRef(); }
  ULONG Release() noexcept final { return outer_ ? outer_->Release() : InnerRelease(); }

 protected:
  // The first of `Interfaces` that has the identifier `iid`, for FindInterface.
  template <class... Interfaces>
  void* Match(REFIID iid) noexcept {
    void* part = nullptr;
    (void)((iid == IidOf<Interfaces>() && (part = static_cast<Interfaces*>(this))) || ...);
    return part;
  }

 private:
  IUnknown* OwnUnknown() noexcept final { return static_cast<First*>(this); }
};

// Makes a `T`, aggregated when `outer` is given, and asks it for `iid`: a class factory's work.
template <std::derived_from<ComObjectRoot> T>
HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) noexcept {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  return TranslateExceptions([&] { return ComObjectRoot::Launch(new T, outer, iid, out); });
}

// Makes a `T` for use inside the module.
template <std::derived_from<ComObjectRoot> T, class... Arguments>
HRESULT CreateObject(ComPtr<T>* object, Arguments&&... arguments) noexcept {
  return TranslateExceptions([&] {
    T* fresh = new T(std::forward<Arguments>(arguments)...);
    void* identity = nullptr;
    RETURN_IF_FAILED(ComObjectRoot::Launch(fresh, nullptr, IID_IUnknown, &identity));
    *object = ComPtr<T>::Adopt(fresh);
    return S_OK;
  });
}

}  // namespace verdiq
