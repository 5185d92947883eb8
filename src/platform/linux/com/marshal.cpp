// Objects in streams. A stream is outside data, so it carries a token that is looked up, never a
// pointer that would be followed.
#include <sys/random.h>

#include <array>
#include <map>
#include <mutex>

#include "platform/com_object.h"
#include "platform/process.h"

namespace verdiq {
namespace {

// The writer's process id and a random number.
using Token = std::array<uint64_t, 2>;

constexpr CLSID kTokenReaderClass = MakeGuid("0000033A-0000-0000-C000-000000000046");

// Each entry holds a reference that keeps its object alive from Issue to Redeem. A token works
// once, so whoever issues one must see that it is redeemed or the object stays referenced.
class TokenTable {
 public:
  // Never destroyed: at exit the objects' modules may be gone.
  static TokenTable& Get() {
    static auto* const table = new TokenTable;
    return *table;
  }

  HRESULT Issue(ComPtr<IUnknown> object, Token* token) {
    *token = {CurrentProcessId(), 0};
    // The random half tells apart the objects that this process marshals. A short or failed
    // getrandom ends the call before anything is stored.
    uint64_t& random = token->back();
    if (getrandom(&random, sizeof random, 0) != sizeof random) return LastErrorResult();
    const std::lock_guard guard(mutex_);
    // try_emplace leaves an existing entry alone, so a repeated number gives E_UNEXPECTED and does
    // not replace another object.
    return objects_.try_emplace(*token, std::move(object)).second ? S_OK : E_UNEXPECTED;
  }

  // Empty for a token that was never issued here or has been redeemed.
  ComPtr<IUnknown> Redeem(const Token& token) {
    if (token.front() != CurrentProcessId()) return nullptr;
    const std::lock_guard guard(mutex_);
    // Taking the entry out under the lock means that of two threads redeeming the same token, only
    // one gets the object.
    auto entry = objects_.extract(token);
    return entry ? std::move(entry.mapped()) : nullptr;
  }

 private:
  std::mutex mutex_;
  std::map<Token, ComPtr<IUnknown>> objects_;
};

// The token is issued before it is written, so a reader that finds it in the stream also finds the
// object in the table.
HRESULT WriteToken(IStream& stream, ComPtr<IUnknown> object) {
  Token token{};
  RETURN_IF_FAILED(TokenTable::Get().Issue(std::move(object), &token));
  ULONG written = 0;
  const HRESULT result = stream.Write(token.data(), sizeof token, &written);
  if (SUCCEEDED(result) && written == sizeof token) return S_OK;
  // Nobody can use a token that was not fully written. The returned pointer is dropped at once,
  // which lets go of the reference that Issue stored.
  TokenTable::Get().Redeem(token);
  return FAILED(result) ? result : STG_E_MEDIUMFULL;
}

// The token is used up even if the object then lacks the requested interface. A second read of the
// same token gives CO_E_OBJNOTCONNECTED.
HRESULT ReadToken(IStream& stream, REFIID iid, void** out) {
  Token token{};
  ULONG read = 0;
  RETURN_IF_FAILED(stream.Read(token.data(), sizeof token, &read));
  if (read != sizeof token) return STG_E_READFAULT;
  const ComPtr<IUnknown> object = TokenTable::Get().Redeem(token);
  return object ? object->QueryInterface(iid, out) : CO_E_OBJNOTCONNECTED;
}

// Linux has no proxies, so every object is marshalled the free-threaded way.
class FreeThreadedMarshaler : public ComObject<IMarshal> {
 public:
  HRESULT GetUnmarshalClass(REFIID, void*, DWORD, void*, DWORD, CLSID* reader) noexcept override {
    if (!reader) return E_POINTER;
    *reader = kTokenReaderClass;
    return S_OK;
  }
  HRESULT GetMarshalSizeMax(REFIID, void*, DWORD, void*, DWORD, DWORD* size) noexcept override {
    if (!size) return E_POINTER;
    *size = sizeof(Token);
    return S_OK;
  }
  HRESULT MarshalInterface(IStream* stream, REFIID iid, void* object, DWORD context, void* reserved,
                           DWORD flags) noexcept override {
    // CoMarshalInterface does not call back into IMarshal, so this forwarding cannot loop.
    return CoMarshalInterface(stream, iid, static_cast<IUnknown*>(object), context, reserved,
                              flags);
  }
  HRESULT UnmarshalInterface(IStream* stream, REFIID iid, void** object) noexcept override {
    return CoUnmarshalInterface(stream, iid, object);
  }
  HRESULT ReleaseMarshalData(IStream* stream) noexcept override {
    return CoReleaseMarshalData(stream);
  }
  HRESULT DisconnectObject(DWORD) noexcept override { return S_OK; }

 private:
  void* FindInterface(REFIID iid) noexcept override { return Match<IMarshal>(iid); }
};

}  // namespace
}  // namespace verdiq

HRESULT CoMarshalInterface(IStream* stream, REFIID iid, IUnknown* object, DWORD /*context*/,
                           void* /*reserved*/, DWORD flags) {
  // Table marshalling would need a token that can be redeemed many times, and Redeem removes the
  // entry.
  if (!stream || !object || flags != MSHLFLAGS_NORMAL) return E_INVALIDARG;
  verdiq::ComPtr<IUnknown> part;
  RETURN_IF_FAILED(object->QueryInterface(iid, part.PutVoid()));
  // Growing the table can throw, and an exception must not leave a COM call.
  return verdiq::TranslateExceptions([&] { return verdiq::WriteToken(*stream, part); });
}

HRESULT CoUnmarshalInterface(IStream* stream, REFIID iid, void** object) {
  if (!stream || !object) return E_INVALIDARG;
  *object = nullptr;
  return verdiq::TranslateExceptions([&] { return verdiq::ReadToken(*stream, iid, object); });
}

HRESULT CoReleaseMarshalData(IStream* stream) {
  // Unmarshalling is what takes the entry out of the table; the reference obtained goes when this
  // pointer leaves scope.
  verdiq::ComPtr<IUnknown> dropped;
  return CoUnmarshalInterface(stream, IID_IUnknown, dropped.PutVoid());
}

HRESULT CoCreateFreeThreadedMarshaler(IUnknown* outer, IUnknown** marshaler) {
  return verdiq::CreateInstance<verdiq::FreeThreadedMarshaler>(outer, IID_IUnknown,
                                                               reinterpret_cast<void**>(marshaler));
}
