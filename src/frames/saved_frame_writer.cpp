/*
 * Builds a saved frame as one byte vector, field by field in the order in which the reader expects
 * them. The memory form is that vector; the stream form has a tag before the frame and marshalled
 * objects after it, and goes out in a single write. Marshalling takes references that the reader
 * is to consume, so each object is tracked until that write has fully succeeded, and its data is
 * released otherwise.
 */
#include <list>
#include <string_view>

#include "frames/saved_frame.h"
#include "platform/file.h"
#include "platform/result.h"

namespace verdiq {
namespace {

void AppendNumber(Bytes& form, size_t number) { AppendRaw(form, static_cast<uint32_t>(number)); }

void AppendBytes(Bytes& form, ByteSpan bytes) {
  form.insert(form.end(), bytes.begin(), bytes.end());
}

void AppendText(Bytes& form, std::u16string_view text) {
  // The size covers the terminator: "AB" gives 6, for 4 bytes of text and 2 of zero. An empty text
  // gives 2.
  AppendNumber(form, (text.size() + 1) * sizeof(char16_t));
  AppendBytes(form, BytesOf(text));
  AppendRaw(form, u'\0');
}

void AppendMainBlock(Bytes& form, const SavedFrame::MainBlock& main) {
  AppendRaw(form, main.picture_size);
  AppendRaw(form, main.buffer_id);
  AppendNumber(form, main.audio.size());
  AppendBytes(form, main.audio);
  AppendRaw(form, main.time);
  AppendRaw(form, main.props);
}

void AppendExtras(Bytes& form, const Attachments& extras) {
  AppendNumber(form, extras.data.size());
  for (const auto& [name, item] : extras.data) {
    AppendText(form, name);
    AppendRaw(form, item.size);
    // The payload goes without a length of its own, because the reader derives that from
    // `item.size`.
    AppendBytes(form, item.payload);
  }
  AppendNumber(form, extras.strings.size());
  for (const auto& [name, value] : extras.strings) {
    AppendText(form, name);
    AppendText(form, value);
  }
}

void AppendFrame(Bytes& form, const SavedFrame& frame) {
  AppendNumber(form, frame.main.has_value());
  if (frame.main) AppendMainBlock(form, *frame.main);
  AppendNumber(form, frame.extras.has_value());
  if (frame.extras) AppendExtras(form, *frame.extras);
}

// Marshalling data holds a reference for its reader. Data that is never sent must give it back.
class MarshalledObject {
 public:
  ~MarshalledObject() {
    // AppendTo reads the stream to its end, and the release needs the data from the start.
    if (unsent_ && SUCCEEDED(SeekStream(*data_, 0, STREAM_SEEK_SET))) {
      CoReleaseMarshalData(data_.Get());
    }
  }

  HRESULT AppendTo(Bytes& form, IUnknown* object) {
    RETURN_IF_FAILED(CreateStreamOnHGlobal(nullptr, true, data_.Put()));
    RETURN_IF_FAILED(CoMarshalInterface(data_.Get(), IID_IUnknown, object, MSHCTX_LOCAL, nullptr,
                                        MSHLFLAGS_NORMAL));
    // Set before the steps that may still fail, so that their early returns release the data too.
    unsent_ = true;
    STATSTG status = {};
    RETURN_IF_FAILED(data_->Stat(&status, STATFLAG_NONAME));
    RETURN_IF_FAILED(SeekStream(*data_, 0, STREAM_SEEK_SET));
    const auto size = static_cast<ULONG>(status.cbSize.QuadPart);
    form.resize(form.size() + size);
    return data_->Read(form.data() + form.size() - size, size, nullptr);
  }

  void MarkSent() { unsent_ = false; }

 private:
  ComPtr<IStream> data_;
  bool unsent_ = false;
};

HRESULT AppendObjects(Bytes& form, const Attachments& extras, std::list<MarshalledObject>& made) {
  // Collected apart, because the count comes first and null objects are left out of it: three
  // objects, one of them null, give a count of 2.
  Bytes entries;
  for (const auto& [name, object] : extras.objects) {
    if (!object) continue;
    AppendText(entries, name);
    RETURN_IF_FAILED(made.emplace_back().AppendTo(entries, object.Get()));
  }
  AppendNumber(form, made.size());
  AppendBytes(form, entries);
  return S_OK;
}

}  // namespace

Bytes WriteMemoryForm(const SavedFrame& frame) {
  Bytes form;
  AppendFrame(form, frame);
  return form;
}

HRESULT WriteStreamForm(const SavedFrame& frame, IStream& stream) {
  Bytes form;
  // A list leaves its elements in place. A growing vector would destroy the old copies, whose
  // destructors would release data that is still to be sent.
  std::list<MarshalledObject> objects;
  AppendRaw(form, kStreamTag);
  AppendFrame(form, frame);
  if (frame.extras) RETURN_IF_FAILED(AppendObjects(form, *frame.extras, objects));
  if (form.size() > UINT32_MAX) return E_OUTOFMEMORY;

  ULONG written = 0;
  RETURN_IF_FAILED(stream.Write(form.data(), static_cast<ULONG>(form.size()), &written));
  if (written != form.size()) return STG_E_MEDIUMFULL;
  // Only a complete write hands the references over to the reader.
  for (MarshalledObject& object : objects) object.MarkSent();
  return S_OK;
}

HRESULT SeekStream(IStream& stream, int64_t distance, DWORD origin) {
  LARGE_INTEGER move;
  move.QuadPart = distance;
  return stream.Seek(move, origin, nullptr);
}

}  // namespace verdiq
