// The factory's life, the host platform's objects inside it, and its buffers.
#include "frames/frame_factory.h"

#include "frames/caller_bytes.h"
#include "platform/activation_context.h"
#include "platform/result.h"
#include "verdiq/host_platform.h"

namespace verdiq {
namespace {

// Creates the factory, joins the host platform's two objects to it by COM aggregation and lends
// out buffers from a heap. Create gives the constructor a maker function, FinalConstruct calls it
// with the factory as the outer object, and FindAggregate answers for the platform's interfaces
// with what was made. Either object may be empty, which does not make construction fail.
constexpr CLSID kPlatformVideoClass = MakeGuid("0792B97B-E4CB-4140-B848-EE96C6660837");
constexpr CLSID kPlatformAudioClass = MakeGuid("0792B96A-E4CB-4140-B848-EE96C6660837");

// The buffer asked for, and two for the next frames.
constexpr size_t kBuffersReady = 3;

ComPtr<IUnknown> AggregateIfInstalled(REFCLSID clsid, IUnknown* outer) {
  void* inner = nullptr;
  // COM creates an aggregated object only if IID_IUnknown is asked for. A failure of any kind,
  // such as a class that is not registered, becomes an empty pointer.
  const HRESULT result = CoCreateInstance(clsid, outer, CLSCTX_INPROC_SERVER, IID_IUnknown, &inner);
  return ComPtr<IUnknown>::Adopt(SUCCEEDED(result) ? static_cast<IUnknown*>(inner) : nullptr);
}

}  // namespace

HRESULT CCoQVFactory_I::Create(IQFrames_I** factory) noexcept {
  SetIfAsked(factory, nullptr);
  ComPtr<CCoQVFactory_I> made;
  RETURN_IF_FAILED(CreateObject(&made, AggregateIfInstalled));
  return QueryInto(made, factory);
}

HRESULT CCoQVFactory_I::FinalConstruct() {
  RETURN_IF_FAILED(AggregateFreeThreadedMarshaler());
  // COM looks classes up through the activation context that is active on the thread, so this one
  // has to be in place before the two calls and until they return.
  ActCtxScope host_manifest;
  host_manifest.Activate();
  platform_video_ = make_platform_(kPlatformVideoClass, GetControllingUnknown());
  platform_audio_ = make_platform_(kPlatformAudioClass, GetControllingUnknown());
  return S_OK;
}

// While the factory is still whole: an aggregated object may call its outer one as it goes.
void CCoQVFactory_I::FinalRelease() noexcept {
  platform_video_.Reset();
  platform_audio_.Reset();
}

void* CCoQVFactory_I::FindInterface(REFIID iid) noexcept {
  return Match<IQFrames_I, IQFrames, IQVFactory, IQTextRenderer>(iid);
}

IUnknown* CCoQVFactory_I::FindAggregate(REFIID iid) noexcept {
  if (iid == IID_IQHostConverter || iid == IID_IQHostTransition) return platform_video_.Get();
  return iid == IID_IQHostAudioMixer ? platform_audio_.Get() : nullptr;
}

HRESULT CCoQVFactory_I::FramesBufferGet(uint32_t size, IPCBuffer** buffer) noexcept {
  SetIfAsked(buffer, nullptr);
  if (size == 0 || !buffer) return E_INVALIDARG;
  return TranslateExceptions([&] { return heap_->GetBuffer(size, buffer, kBuffersReady); });
}

HRESULT CCoQVFactory_I::FramesBufferReturn(IPCBuffer* buffer) noexcept {
  if (!buffer) return E_INVALIDARG;
  return TranslateExceptions([&] { return heap_->ReturnFrame(buffer); });
}

HRESULT CCoQVFactory_I::FramesReserved() noexcept { return E_NOTIMPL; }

}  // namespace verdiq
