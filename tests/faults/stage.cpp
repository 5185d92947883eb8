/*
 * Sets up factories, a keyer and a key object around one filled frame, then lists calls that hand
 * such a frame to them. An operation gets a Stage and the frame under test, answers an HRESULT,
 * and leaves its result in one of the made pointers, in own or in the frame itself. Contents turns
 * own, the made pointers and the key into text, so two stages can be compared with a plain string
 * comparison. A run changes its Stage, so each comparison needs a new one.
 */
#include "faults/stage.h"

namespace verdiq {
namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 16;

Q_AV_PROPS SmallerProps() {
  Q_AV_PROPS props = {};
  props.vidProps = ReferencePicture(eQFCC_YUY2, kWidth / 2, kHeight / 2).props;
  return props;
}

// The table's lambdas capture nothing and pass this object's address, so it has to live at
// namespace scope.
const Q_AV_PROPS kSmaller = SmallerProps();

// The sample is only looked at once the key object is used.
HRESULT DetectIn(Stage& stage, const TestFrame& frame) {
  // A key object of its own keeps the call away from stage.editor and the sample set there.
  const auto editor = BuiltModule::Shared().Create<IQKey>(CLSID_QKey);
  RETURN_IF_FAILED(editor->KeyFrameSet(frame.Get(), nullptr));
  return editor->KeyDetect(Bstr(u"blocks=4"), stage.made_preview.Put());
}

HRESULT PreviewOver(Stage& stage, const TestFrame& frame) {
  const auto editor = BuiltModule::Shared().Create<IQKey>(CLSID_QKey);
  // The frame under test is the background here; the sample is the stage's own frame.
  RETURN_IF_FAILED(editor->KeyFrameSet(stage.own.Get(), frame.Get()));
  return editor->KeyAddPoint(0, 0, nullptr, stage.made_preview.Put());
}

// The frame under test only masks a red overlay. The drawing lands in own, where Contents finds
// it.
HRESULT DrawThrough(Stage& stage, const TestFrame& mask) {
  const Q_VID_PROPS props = stage.own.VideoProps();
  ComPtr<IQFrame> overlay;
  RETURN_IF_FAILED(stage.factory->FramesCreate(&props, 0, overlay.Put(), Bstr(u"solid_color=red")));
  return stage.own.qv->QVOverlay(TestFrame(overlay).qv.Get(), mask.qv.Get(), 5, 3, 1, nullptr,
                                 nullptr);
}

HRESULT SaveAndLoad(Stage& stage, const TestFrame& frame) {
  ComPtr<IStream> stream;
  RETURN_IF_FAILED(frame->QVSaveToStream(stream.Put(), eQFC_Video));
  return stage.own->QVLoadFromStream(stream.Get(), eQFC_Video);
}

}  // namespace

// Side data, strings and objects count by number, the pixels by hash. std::hash need only agree
// within one run of the program, so this text is for comparing and not for storing.
std::string ContentsOf(const TestFrame& frame) {
  const FrameBytesInfo info = frame.Info();
  const Q_VID_PROPS& video = info.props.vidProps;
  std::string contents = testing::PrintToString(
      std::tuple(video.fccType, video.nWidth, video.nHeight, info.props.audProps.nChannels,
                 info.time.rtStartTime, info.data_count, info.string_count, info.object_count,
                 AudioOf(frame)));
  const std::string_view pixels(FromAddress<char>(info.video), info.video_size);
  return contents + " pixels " + std::to_string(std::hash<std::string_view>()(pixels));
}

Stage::Stage() {
  // The factory comes first, since the query and NewFrame both use it.
  Require(CreateFrameFactory(factory.Put()));
  qv_factory = Query<IQVFactory>(factory);
  own = NewFrame();
  keyer.SetKey(KeyFor(kGreen));
  editor = keyer.Edit(own, u"background=nothing");
  Require(editor->KeyFrameSet(nullptr, own.Get()));
}

TestFrame Stage::NewFrame() const {
  const TestFrame frame = MakeFrame(*factory, eQFCC_ARGB32, kWidth, -kHeight, [](int x, int y) {
    return x < kWidth / 2 ? kGreen : Coordinates(x, y);
  });
  const Q_TIME time = {100, 200, {}, eQFF_Break};
  Require(frame->FrameTimeSet(&time));
  // Eight is the length of the literal without its terminating null.
  Require(frame.qv->QVAudioSet(&kStereo, 8, ToAddress("abcdefgh")));
  SetItem(frame, u"NSS2", "item");
  Require(frame.qv->QVStringSet(Bstr(u"title"), Bstr(u"text")));
  Require(frame.qv->QVObjectSet(Bstr(u"object"), MakeEmptyFrame(*factory).Get()));
  return frame;
}

std::string Stage::Contents() const {
  std::string contents = ContentsOf(own);
  // Null pointers are skipped, so an operation that made nothing adds nothing to the text.
  for (IUnknown* frame : std::initializer_list<IUnknown*>{made.Get(), made_full.Get(),
                                                          made_qv.Get(), made_preview.Get()}) {
    if (frame) contents += ", made " + ContentsOf(ComPtr(frame));
  }
  return contents + ", key " + std::to_string(std::hash<std::u16string>()(keyer.Save()));
}

// The uses combine as bits: kCopiesPixels (3) is kReadsPixels (1) together with kNeedsBuffer (2).
std::span<const Operation> OperationsOnAFrame() {
  using enum Operation::Use;
#define CALL(call) [](Stage& s, const TestFrame& f) { return call; }
  // Static, because the returned span points into the array after the function has returned.
  static const Operation operations[] = {
      {"key", kCopiesPixels, CALL(s.keyer.Receive(f.Get(), &s.made))},
      {"process", kCopiesPixels,
       CALL(Query<IQVProcess>(s.keyer.keyer)->Process(f.Get(), s.made_qv.Put(), nullptr))},
      {"detect", kCopiesPixels, DetectIn},
      {"background", kCopiesPixels, PreviewOver},
      {"clone", kCopiesPixels,
       CALL(s.factory->FramesCloneConvert(f.Get(), s.made_full.Put(), eQFC_Full, eQFCC_Default))},
      {"clone to UYVY", kCopiesPixels,
       CALL(s.factory->FramesCloneConvertFrame(f.Get(), s.made.Put(), eQFC_Full, eQFCC_UYVY))},
      {"QV clone", kCopiesPixels,
       CALL(s.qv_factory->QVCloneConvert(f.Get(), s.made_qv.Put(), eQFC_Full, eQFCC_RGB32))},
      {"QV clone to r210", kCopiesPixels,
       CALL(s.qv_factory->QVCloneConvert(f.Get(), s.made_qv.Put(), eQFC_Full, eQFCC_r210))},
      {"make local", kNoPixels, CALL(s.factory->FramesMakeLocal(f.Get(), s.made_full.Put(), true))},
      {"QV make local", kNoPixels, CALL(s.qv_factory->QVMakeLocal(f.Get(), s.made_qv.Put(), true))},
      {"convert", kCopiesPixels,
       CALL(s.factory->FramesConvert(f.Get(), nullptr, &kSmaller.vidProps, s.made.Put(), nullptr))},
      {"weave", kCopiesPixels,
       CALL(s.factory->FramesConvert(s.own.Get(), f.Get(), &kSmaller.vidProps, s.made.Put(),
                                     nullptr))},
      {"QV convert", kCopiesPixels,
       CALL(f.qv->QVConvert(&kSmaller, s.made_qv.Put(), nullptr, nullptr, nullptr))},
      {"overlay", kReadsPixels, CALL(s.own->FrameOverlay(f.Get(), 5, 3, 0.5, nullptr))},
      {"QV overlay", kReadsPixels,
       CALL(s.own.qv->QVOverlay(f.qv.Get(), nullptr, 5, 3, 1, Bstr(u"audio=false"), nullptr))},
      {"mask", kCopiesPixels, DrawThrough},
      {"mix audio", kNoPixels, CALL(s.own.qv->QVAudioGain(f.qv.Get(), -3, -3, true, nullptr))},
      {"copy audio", kNoPixels, CALL(s.own.qv->QVAudioCopyTo(nullptr, f.qv.Get()))},
      {"copy data", kNoPixels, CALL(s.own->FrameDataCopyFrom(f.Get(), 2))},
      {"save and load", kNeedsBuffer, SaveAndLoad},
  };
#undef CALL
  return operations;
}

// The operation gets a frame apart from own, as alike as NewFrame makes them. Require keeps a
// failed run from passing as the expected result.
std::string UndisturbedResult(const Operation& operation) {
  Stage stage;
  Require(operation.run(stage, stage.NewFrame()));
  return stage.Contents();
}

}  // namespace verdiq
