// Saving and loading a frame. A form is read whole before the frame changes, so a bad one leaves it
// as it was.
#include <utility>

#include "frames/frame.h"
#include "frames/saved_frame.h"

namespace verdiq {
namespace {

constexpr size_t kMemoryFormUnit = 32;

void CopySelectedProps(const Q_AV_PROPS& source, eQFrameClone mask, Q_AV_PROPS& target) {
  if (mask & kPictureBits) target.vidProps = source.vidProps;
  if (mask & eQFC_Audio) {
    target.audProps = source.audProps;
    target.ancData = source.ancData;
  }
}

template <class Value>
void AddAbsent(NamedValueArray<Value>& additions, NamedValueArray<Value>& target) {
  for (size_t i = 0; i < additions.size(); ++i) {
    if (!target.Find(additions[i].name)) {
      target.Append(additions[i].name, std::move(additions.ValueAt(i)));
    }
  }
}

}  // namespace

HRESULT CCoQFrame2::QVSaveToStream(IStream** stream, eQFrameClone mask) noexcept {
  if (!stream) return E_INVALIDARG;
  *stream = nullptr;
  ComPtr<IStream> fresh;
  RETURN_IF_FAILED(CreateStreamOnHGlobal(nullptr, true, fresh.Put()));
  RETURN_IF_FAILED(QVAddToStream(fresh.Get(), mask));
  RETURN_IF_FAILED(SeekStream(*fresh, 0, STREAM_SEEK_SET));
  return fresh.CopyTo(stream);
}

HRESULT CCoQFrame2::QVAddToStream(IStream* stream, eQFrameClone mask) noexcept {
  if (!stream) return E_INVALIDARG;
  return TranslateExceptions([&] {
    SavedFrame saved;
    RETURN_IF_FAILED(Save(mask, &saved));
    return WriteStreamForm(saved, *stream);
  });
}

HRESULT CCoQFrame2::QVLoadFromStream(IStream* stream, eQFrameClone mask) noexcept {
  if (!stream) return E_INVALIDARG;
  return TranslateExceptions([&] {
    SavedFrame saved;
    RETURN_IF_FAILED(ReadStreamForm(*stream, mask, &saved));
    return Load(saved, mask);
  });
}

HRESULT CCoQFrame2::QVSaveAll(int32_t* size, int64_t* block, eQFrameClone mask) noexcept {
  if (!size || !block) return E_INVALIDARG;
  *size = 0;
  *block = 0;
  return TranslateExceptions([&] {
    SavedFrame saved;
    RETURN_IF_FAILED(Save(mask, &saved));
    Bytes form = WriteMemoryForm(saved);
    form.resize((form.size() + kMemoryFormUnit - 1) / kMemoryFormUnit * kMemoryFormUnit);
    HandOutCopy(form, size, block);
    return S_OK;
  });
}

HRESULT CCoQFrame2::QVLoadAll(int32_t size, int64_t block, eQFrameClone mask) noexcept {
  if (size < 0 || (size > 0 && block == 0)) return E_INVALIDARG;
  return TranslateExceptions([&] {
    Bytes form;
    RETURN_IF_FAILED(ReadCallerBytes(block, size, &form));
    SavedFrame saved;
    RETURN_IF_FAILED(ReadMemoryForm(form, mask, &saved));
    return Load(saved, mask);
  });
}

HRESULT CCoQFrame2::Save(eQFrameClone mask, SavedFrame* saved) {
  if (mask & kMainBlockBits) {
    const SharedGuard guard(frame_lock_);
    SavedFrame::MainBlock& main = saved->main.emplace(SavedFrame::MainBlock{});
    main.time = time_;
    CopySelectedProps(props_, mask, main.props);
    if (mask & eQFC_Audio) main.audio.assign(FrameAudio().begin(), FrameAudio().end());
    if ((mask & kPictureBits) && picture_.data) {
      main.picture_size = picture_.size;
      RETURN_IF_FAILED(ExportPicture(&main.buffer_id));
    }
  }
  if (mask & eQFC_Data) {
    const SharedGuard guard(maps_lock_);
    saved->extras = attachments_;
  }
  return S_OK;
}

// A form names a buffer but no place in it. A picture that does not start where its buffer does,
// such as a cut, therefore travels as a copy, in a buffer that lives as long as this frame.
HRESULT CCoQFrame2::ExportPicture(uint64_t* buffer_id) {
  if (FAILED(FrameBufferIdGet(buffer_id))) {
    *buffer_id = 0;
    return S_OK;
  }
  if (picture_.buffer_id != 0 && picture_.offset == 0) return S_OK;

  const std::lock_guard guard(export_lock_);
  if (exported_.data) {
    RETURN_IF_FAILED(ReadPictureMemory(picture_, exported_.data));
  } else {
    RETURN_IF_FAILED(CopyPictureMemory(*allocator_, picture_, &exported_));
  }
  *buffer_id = exported_.buffer_id;
  return S_OK;
}

HRESULT CCoQFrame2::Load(SavedFrame& saved, eQFrameClone mask) {
  if (saved.main && (mask & kMainBlockBits)) {
    const ExclusiveGuard guard(frame_lock_);
    if (mask & kPictureBits) {
      RETURN_IF_FAILED(LoadPicture(saved.main->buffer_id, saved.main->picture_size, mask));
    }
    if (mask & eQFC_Audio) SetAudio(std::move(saved.main->audio));
    time_ = saved.main->time;
    CopySelectedProps(saved.main->props, mask, props_);
  }
  if (saved.extras) {
    const ExclusiveGuard guard(maps_lock_);
    AddAbsent(saved.extras->data, attachments_.data);
    AddAbsent(saved.extras->strings, attachments_.strings);
    AddAbsent(saved.extras->objects, attachments_.objects);
  }
  return S_OK;
}

// Sharing is safe only while the writer is kept from reusing its buffer, which is what the
// referenced frame is for. The reference that came with an earlier buffer goes with that buffer.
HRESULT CCoQFrame2::LoadPicture(uint64_t buffer_id, int32_t size, eQFrameClone mask) {
  const bool shares = (mask & eQFC_VideoRef) && referenced_ && !owns_buffer_;
  PictureMemory loaded;
  if (buffer_id != 0 && size != 0) {
    RETURN_IF_FAILED(OpenPictureMemory(buffer_id, 0, size, &loaded));
    if (!shares) RETURN_IF_FAILED(CopyPictureMemory(*allocator_, loaded, &loaded));
  }
  if (owns_buffer_) referenced_.Reset();
  exported_ = {};
  OwnPicture(std::move(loaded));
  return S_OK;
}

}  // namespace verdiq
