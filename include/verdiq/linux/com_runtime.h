// The part of COM that Verdiq and its hosts use on Linux, served by libverdiq_com.
// Include verdiq/com.h rather than this file.
#pragma once

#include <cstddef>
#include <cstdint>

// On Linux `wchar_t` and `long` have the wrong width, so every type is spelled by its size.
using HRESULT = int32_t;
using BOOL = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using DWORD = uint32_t;
using OLECHAR = char16_t;
// UTF-16 text. Its length in bytes lies in the 32 bits before it; null counts as empty.
using BSTR = OLECHAR*;

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
  friend bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

#include "verdiq/guid_literal.h"

// Right and bottom lie just outside the rectangle.
struct tagRECT {
  LONG left, top, right, bottom;
};
using RECT = tagRECT;

struct LARGE_INTEGER {
  int64_t QuadPart;
};
struct ULARGE_INTEGER {
  uint64_t QuadPart;
};

constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr auto E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr auto E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr auto E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr auto E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr auto E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
inline constexpr auto E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);
inline constexpr auto E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr auto E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr auto CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
inline constexpr auto CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
inline constexpr auto REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
inline constexpr auto CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);
inline constexpr auto CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8);
inline constexpr auto CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9);
inline constexpr auto CO_E_OBJNOTCONNECTED = static_cast<HRESULT>(0x800401FD);
inline constexpr auto STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001);
inline constexpr auto STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009);
inline constexpr auto STG_E_READFAULT = static_cast<HRESULT>(0x8003001E);
inline constexpr auto STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070);

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_ALL = 0x17;
inline constexpr DWORD COINIT_MULTITHREADED = 0;
inline constexpr DWORD STREAM_SEEK_SET = 0;
inline constexpr DWORD STREAM_SEEK_CUR = 1;
inline constexpr DWORD STREAM_SEEK_END = 2;
inline constexpr DWORD STATFLAG_NONAME = 1;
inline constexpr DWORD MSHCTX_LOCAL = 0;
inline constexpr DWORD MSHCTX_INPROC = 3;
inline constexpr DWORD MSHLFLAGS_NORMAL = 0;

inline constexpr IID IID_IUnknown = verdiq::MakeGuid("00000000-0000-0000-C000-000000000046");
inline constexpr IID IID_IClassFactory = verdiq::MakeGuid("00000001-0000-0000-C000-000000000046");
inline constexpr IID IID_IMarshal = verdiq::MakeGuid("00000003-0000-0000-C000-000000000046");
inline constexpr IID IID_IStream = verdiq::MakeGuid("0000000C-0000-0000-C000-000000000046");

// No interface has a virtual destructor: it would take slots ahead of the methods.
struct IUnknown {
  static constexpr const IID& kIid = IID_IUnknown;
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
};

struct IClassFactory : IUnknown {
  static constexpr const IID& kIid = IID_IClassFactory;
  // With an `outer` object the new one is aggregated, and `iid` must be IUnknown's.
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  // Keeps the module loaded between objects.
  virtual HRESULT LockServer(BOOL lock) = 0;
};

// What IStream::Stat reports. A memory stream fills in its type and size only.
struct STATSTG {
  OLECHAR* pwcsName;
  DWORD type;
  ULARGE_INTEGER cbSize;
  uint8_t unused[56];
};
static_assert(sizeof(STATSTG) == 80 && offsetof(STATSTG, cbSize) == 16);

// A seekable sequence of bytes. Every count that a method hands out is optional.
struct IStream : IUnknown {
  static constexpr const IID& kIid = IID_IStream;
  // Reading at the end succeeds with a short count.
  virtual HRESULT Read(void* bytes, ULONG count, ULONG* read) = 0;
  virtual HRESULT Write(const void* bytes, ULONG count, ULONG* written) = 0;
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
  virtual HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                         ULARGE_INTEGER* written) = 0;
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) = 0;
  virtual HRESULT Stat(STATSTG* status, DWORD flags) = 0;
  // A second cursor over the same bytes.
  virtual HRESULT Clone(IStream** stream) = 0;
};

// Writes an interface pointer into a stream and reads it back, within one process.
struct IMarshal : IUnknown {
  static constexpr const IID& kIid = IID_IMarshal;
  virtual HRESULT GetUnmarshalClass(REFIID iid, void* object, DWORD context, void* reserved,
                                    DWORD flags, CLSID* reader) = 0;
  virtual HRESULT GetMarshalSizeMax(REFIID iid, void* object, DWORD context, void* reserved,
                                    DWORD flags, DWORD* size) = 0;
  virtual HRESULT MarshalInterface(IStream* stream, REFIID iid, void* object, DWORD context,
                                   void* reserved, DWORD flags) = 0;
  virtual HRESULT UnmarshalInterface(IStream* stream, REFIID iid, void** object) = 0;
  virtual HRESULT ReleaseMarshalData(IStream* stream) = 0;
  virtual HRESULT DisconnectObject(DWORD reserved) = 0;
};

#pragma GCC visibility push(default)
extern "C" {

// Strings. A null `text` with a length gives that many zero characters. Null when out of memory.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length);
void SysFreeString(BSTR text);
uint32_t SysStringLen(BSTR text);
uint32_t SysStringByteLen(BSTR text);

// Memory that one module allocates and another frees.
void* CoTaskMemAlloc(size_t size);
void CoTaskMemFree(void* memory);

// Linux has no apartments. These succeed, so that a host is written once for both systems.
HRESULT CoInitializeEx(void* reserved, DWORD model);
void CoUninitialize();

// Loads the module that the registry names for a class; it then stays loaded.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID iid, void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

// A new, empty memory stream that owns its bytes. `memory` must be null.
HRESULT CreateStreamOnHGlobal(void* memory, BOOL free_on_release, IStream** stream);

// An object travels through a stream as a token that holds a reference to it. The token can be
// read or released once, in the process that wrote it.
HRESULT CoMarshalInterface(IStream* stream, REFIID iid, IUnknown* object, DWORD context,
                           void* reserved, DWORD flags);
HRESULT CoUnmarshalInterface(IStream* stream, REFIID iid, void** object);
HRESULT CoReleaseMarshalData(IStream* stream);
HRESULT CoCreateFreeThreadedMarshaler(IUnknown* outer, IUnknown** marshaler);

}  // extern "C"
#pragma GCC visibility pop

namespace verdiq {

// Every interface on Linux carries its own `kIid`.
template <class Interface>
const IID& SystemIidOf() noexcept = delete;

}  // namespace verdiq
