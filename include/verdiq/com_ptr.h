// An owning interface pointer.
#pragma once

#include <concepts>
#include <utility>

#include "verdiq/com.h"

namespace verdiq {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) noexcept {}
  // Adds a reference of its own; `Adopt` takes over the caller's.
  ComPtr(T* pointer) noexcept : pointer_(pointer) {
    if (pointer_) pointer_->AddRef();
  }
  ComPtr(const ComPtr& other) noexcept : ComPtr(other.pointer_) {}
  template <class U>
  requires std::convertible_to<U*, T*> ComPtr(const ComPtr<U>& other)
  noexcept : ComPtr(other.Get()) {}
  ComPtr(ComPtr&& other) noexcept : pointer_(other.Detach()) {}
  ~ComPtr() { Reset(); }

  // By value, so that the new reference is taken before the old one goes.
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }

  static ComPtr Adopt(T* pointer) noexcept {
    ComPtr owner;
    owner.pointer_ = pointer;
    return owner;
  }

  T* Get() const noexcept { return pointer_; }
  T* operator->() const noexcept { return pointer_; }
  T& operator*() const noexcept { return *pointer_; }
  explicit operator bool() const noexcept { return pointer_ != nullptr; }
  friend bool operator==(const ComPtr&, const ComPtr&) = default;

  // Empties the pointer and lends it as an out argument.
  T** Put() noexcept {
    Reset();
    return &pointer_;
  }
  void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }

  [[nodiscard]] T* Detach() noexcept { return std::exchange(pointer_, nullptr); }
  void Reset() noexcept {
    if (T* old = Detach()) old->Release();
  }

  // Hands out a further reference.
  template <class U>
  HRESULT CopyTo(U** out) const noexcept {
    if (!out) return E_POINTER;
    *out = ComPtr(*this).Detach();
    return S_OK;
  }

 private:
  T* pointer_ = nullptr;
};

// Asks `source` for an interface, into an out argument. A null source answers nothing.
template <class Interface, class Source>
HRESULT QueryInto(Source* source, Interface** out) noexcept {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!source) return E_NOINTERFACE;
  return source->QueryInterface(IidOf<Interface>(), reinterpret_cast<void**>(out));
}

template <class Interface, class Source>
HRESULT QueryInto(const ComPtr<Source>& source, Interface** out) noexcept {
  return QueryInto(source.Get(), out);
}

// `source` as `Interface`; empty when it is null or does not answer.
template <class Interface, class Source>
ComPtr<Interface> Query(const Source& source) noexcept {
  Interface* answer = nullptr;
  return ComPtr<Interface>::Adopt(SUCCEEDED(QueryInto(source, &answer)) ? answer : nullptr);
}

}  // namespace verdiq
