/*
 * Tells by process id whether a frame is local, and carries contents from one frame to another
 * through interface calls. TransferMemoryForm moves the selected parts as one block, while
 * TransferObjects goes through the attached objects by index.
 */
#include "frames/other_frame.h"

#include "frames/caller_bytes.h"
#include "platform/process.h"
#include "platform/result.h"
#include "verdiq/bstr.h"
#include "verdiq/com_ptr.h"

namespace verdiq {

bool IsLocalTesmora(IQFrame_I* frame) {
  uint32_t id = 0;
  // The id is compared only after the call has succeeded; a null frame counts as not local.
  return frame && SUCCEEDED(frame->FrameProcessIdGet(&id)) && id == CurrentProcessId();
}

bool IsLocalBrivon(IQVFrame* frame) {
  uint32_t id = 0;
  return frame && SUCCEEDED(frame->QVProcessIdGet(&id)) && id == CurrentProcessId();
}

HRESULT GetFrameBytes(IQFrame_I& frame, FrameBytesInfo* info) {
  return frame.FrameInfoGetBytes(&info->time, &info->props, &info->audio_size, &info->audio,
                                 &info->video_size, &info->video);
}

HRESULT TransferMemoryForm(IQVFrame& source, IQVFrame& target, eQFrameClone mask) {
  int32_t size = 0;
  int64_t address = 0;
  RETURN_IF_FAILED(source.QVSaveAll(&size, &address, mask));
  // Holds the block until the function returns, so that it outlasts QVLoadAll.
  const TaskMemory form(FromAddress(address));
  return target.QVLoadAll(size, address, mask);
}

// Counted beforehand, so that a source that never says no cannot keep this going.
HRESULT TransferObjects(IQVFrame& source, IQVFrame& target) {
  FrameBytesInfo info = {};
  RETURN_IF_FAILED(source.QVBytesGet(&info));
  for (int32_t index = 0; index < info.object_count; ++index) {
    Bstr name;
    ComPtr<IUnknown> object;
    // The list may have shrunk since it was counted, so an invalid index ends the loop without an
    // error. Other failures to get an object skip it, except for lack of memory. When the target
    // refuses an object, the ones attached before it stay.
    const HRESULT result = source.QVObjectGetByIndex(index, name.Put(), object.Put(), false);
    if (result == kInvalidIndex) break;
    if (result == E_OUTOFMEMORY) return result;
    if (result == S_OK) RETURN_IF_FAILED(target.QVObjectSet(name, object.Get()));
  }
  return S_OK;
}

}  // namespace verdiq
