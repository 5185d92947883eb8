// The input as a stream form, a memory form and a packed data blob. What loads is then used.
#include "frames/caller_bytes.h"
#include "frames/saved_frame.h"
#include "support/objects.h"

namespace verdiq::fuzz {
namespace {

// Its picture is the first buffer, which has the id 1: a form can refer to it.
Frame NewFrame(IQFrames_I& factory) {
  Q_VID_PROPS props = {};
  props.fccType = eQFCC_ARGB32;
  props.nWidth = props.nHeight = 16;
  ComPtr<IQFrame> frame;
  Check(factory.FramesCreate(&props, 0, frame.Put(), Bstr(u"audio_samples=4")) == S_OK,
        "a frame can be made");
  return Query<IQVFrame>(frame);
}

Bytes MemoryFormOf(IQVFrame& frame) {
  int32_t size = 0;
  int64_t address = 0;
  Check(frame.QVSaveAll(&size, &address, eQFC_Full) == S_OK, "every frame can be saved");
  // Takes over the memory that QVSaveAll handed out and frees it on return, after the bytes have
  // been copied into the result.
  const TaskMemory form(FromAddress(address));
  return {form.get(), form.get() + size};
}

HRESULT LoadFromStream(IQVFrame& frame, ByteSpan form, eQFrameClone mask) {
  ComPtr<IStream> stream;
  // With `true` the stream owns its memory and frees it on its last release.
  RETURN_IF_FAILED(CreateStreamOnHGlobal(nullptr, true, stream.Put()));
  RETURN_IF_FAILED(stream->Write(form.data(), static_cast<ULONG>(form.size()), nullptr));
  // Writing leaves the position at the end, where a load would find nothing to read.
  RETURN_IF_FAILED(SeekStream(*stream, 0, STREAM_SEEK_SET));
  return Query<IQFrame_I>(&frame)->QVLoadFromStream(stream.Get(), mask);
}

void ReadDataItems(IQFrame_I& frame, Outcome& outcome) {
  int32_t fourcc = 0;
  int32_t size = 0;
  int64_t address = 0;
  // The loop ends at the first index that does not give S_OK. Each item is added with the size the
  // frame reports, so a form that got a wrong size accepted shows up here.
  for (int32_t i = 0; frame.FrameDataGetByIndex(i, &fourcc, &size, &address) == S_OK; ++i) {
    outcome.Add({FromAddress(address), static_cast<size_t>(size)});
  }
  // The frame is both source and target, so the items are copied from the very list being changed.
  frame.FrameDataCopyFrom(&frame, 0);
}

// No result is checked and `outcome` is dropped at the end: what counts is that a loaded frame
// gets through these calls.
void Use(IQVFrame& frame) {
  Outcome outcome;
  AddFrame(&frame, outcome);
  Frame made;
  frame.QVClone(made.Put(), eQFC_Full, eQFCC_UYVY);
  frame.QVScale(eQFCC_ARGB32, 6, 4, 1, made.Put(), nullptr, nullptr);
  frame.QVAudioLevels(nullptr, -6, 0);
  frame.QVAudioGain(&frame, 0, -6, true, nullptr);
  frame.QVAudioChannelsGet(1, true, nullptr, nullptr);
  frame.QVAudioChannelsCommit();
  ReadDataItems(*Query<IQFrame_I>(&frame), outcome);
}

void LoadAndUse(const auto& load) {
  const auto factory = NewFactory();
  const Frame frame = NewFrame(*factory);
  // Taken before the load, as the only record of the old state. A failed load must leave a full
  // form that matches it byte for byte; after a successful one, a new frame must accept the form
  // saved from this frame.
  const Bytes before = MemoryFormOf(*frame);
  if (FAILED(load(*frame))) {
    return Check(MemoryFormOf(*frame) == before, "a bad form leaves the frame as it was");
  }
  const Bytes saved = MemoryFormOf(*frame);
  Check(NewFrame(*factory)->QVLoadAll(static_cast<int32_t>(saved.size()), ToAddress(saved.data()),
                                      eQFC_Full) == S_OK,
        "what was saved can be loaded");
  Use(*frame);
}

}  // namespace

void Fuzz(Input input) {
  // The mask and the kind are read first and the form is all that remains, so a sample input needs
  // those choices in front of its form. The data blob reads a mask too, though it does not use it.
  const eQFrameClone mask = AnyCloneMask(input);
  const int kind = input.Below(3);
  const ByteSpan form = input.Rest();
  const auto size = static_cast<int32_t>(form.size());
  LoadAndUse([&](IQVFrame& frame) {
    switch (kind) {
      case 0:
        return LoadFromStream(frame, form, mask);
      case 1:
        return frame.QVLoadAll(size, ToAddress(form.data()), mask);
      default:
        return Query<IQFrame>(&frame)->FrameDataSet(0, size, ToAddress(form.data()));
    }
  });
}

}  // namespace verdiq::fuzz
