/*
 * Builds props, keys, positions, frames and keyers from an input, mostly plausible and now and
 * then wild, and reads finished frames into an Outcome. AnyVideoFrame is the main path: it draws
 * props, then a size for them, then a pattern of that size, and wraps the bytes as a frame. Props
 * and size may disagree on purpose of the draws, so code that takes these frames meets pictures
 * shorter than their props claim. Nothing is kept between calls.
 */
#include "support/objects.h"

#include <algorithm>

#include "foundation/auto_obj_base.h"
#include "frames/frame_factory.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"
#include "server/verdiq_module.h"

namespace verdiq::fuzz {
namespace {

// In bytes, 65536. Props that need more still make a frame, but one with at most 255 bytes behind
// it.
constexpr int32_t kLargestPicture = 64 << 10;

// Holds a picture in a reference-counted object, which is passed along with the address of its
// bytes, so that a frame can hold on to the memory it borrows.
struct CallerBuffer final : AutoObjBase {
  std::vector<uint8_t> bytes;
};

// Up to 47 lines or one of the listed heights, with either sign. A used-up input gives 0.
int32_t AnyHeight(Input& input) {
  // Pictures of these heights have rules of their own.
  const int32_t lines = input.Rarely() ? input.OneOf({480, 486, 576, 720, 1080}) : input.Below(48);
  return input.Bool() ? -lines : lines;
}

// Overwrites one field without adjusting those derived from it, so a new width, say, keeps the old
// row bytes. The 16-bit aspects keep only the low half of a number: 65536 becomes 0 and 65535
// becomes -1.
void SpoilOneField(Q_VID_PROPS& props, Input& input) {
  switch (input.Below(10)) {
    case 0:
      props.eVideoFormat = static_cast<eQVideoFormat>(input.Int());
      break;
    case 1:
      props.fccType = input.Raw<eQFCC>();
      break;
    case 2:
      props.nWidth = input.Int();
      break;
    case 3:
      props.nHeight = input.Int();
      break;
    case 4:
      props.nRowBytes = input.Int();
      break;
    case 5:
      props.eInterlace = static_cast<eQInterlace>(input.Int());
      break;
    case 6:
      props.nAspectX = static_cast<int16_t>(input.Int());
      break;
    case 7:
      props.nAspectY = static_cast<int16_t>(input.Int());
      break;
    case 8:
      props.eScaleType = static_cast<eQScaleType>(input.Int());
      break;
    default:
      props.e3DFormat = static_cast<eQ3DFormat>(input.Int());
  }
}

// What the props need, where that is little enough.
int32_t AnyPictureSize(const Q_VID_PROPS& props, Input& input) {
  const int32_t needed = input.Bool() ? PictureExtent(props) : VideoBufferSize(props);
  // Also catches zero and negative sizes, so the result is never negative and can serve as the
  // size of a vector.
  if (needed < 1 || needed > kLargestPicture) return input.Byte();
  // Now and then up to 255 bytes too few: 100 needed and a byte of 30 give 70, while a byte of 200
  // gives 0.
  return input.Rarely() ? std::max(needed - input.Byte(), 0) : needed;
}

// Allocates by byte count alone, fills the memory and only then sets the props, so the props have
// no say in how much is allocated. An empty picture copies nothing, so the address does not matter
// then.
Frame FrameInOwnMemory(IQFrames_I& factory, const Q_VID_PROPS& video, ByteSpan picture) {
  ComPtr<IQFrame_I> frame;
  factory.FramesAlloc(static_cast<int32_t>(picture.size()), 0, nullptr, frame.Put());
  int64_t address = 0;
  frame->FrameVideoGetBytes(nullptr, &address);
  std::copy(picture.begin(), picture.end(), FromAddress(address));
  Q_AV_PROPS props = {};
  props.vidProps = video;
  frame->FrameAVPropsSet(&props);
  return Query<IQVFrame>(frame);
}

}  // namespace

ComPtr<IQFrames_I> NewFactory() {
  ComPtr<IQFrames_I> factory;
  Check(CCoQVFactory_I::Create(factory.Put()) == S_OK, "a factory can be made");
  return factory;
}

ComPtr<IVerdiq> NewKeyer() {
  ComPtr<IClassFactory> factory;
  ComPtr<IVerdiq> keyer;
  CVerdiqModule::GetClassObject(CLSID_Verdiq, IID_IClassFactory, factory.PutVoid());
  // Goes through the class factory, as a COM client would.
  Check(factory->CreateInstance(nullptr, IID_IVerdiq, keyer.PutVoid()) == S_OK,
        "a keyer can be made");
  Query<IQProps>(keyer)->PropsSet(Bstr(u"output.thread"), Bstr(u"false"));
  return keyer;
}

eQFCC AnyPixelFormat(Input& input) {
  // A byte picks by its remainder, so adding, removing or moving an entry makes stored inputs
  // choose other formats. A used-up input gets the first.
  return input.OneOf({eQFCC_ARGB32, eQFCC_RGB32, eQFCC_RGB24, eQFCC_UYVY, eQFCC_YUY2, eQFCC_YVYU,
                      eQFCC_HDYC, eQFCC_I420, eQFCC_YV12, eQFCC_NV12, eQFCC_v210, eQFCC_r210,
                      eQFCC_Default, eQFCC_RGB8, kFccRgb565, kFccY422, eQFCC_GPU_YUV422});
}

eQFrameClone AnyCloneMask(Input& input) {
  if (input.Rarely()) return static_cast<eQFrameClone>(input.Int());
  return input.OneOf({eQFC_Full, eQFC_Reference, eQFC_Video, eQFC_VideoRef, eQFC_Audio, eQFC_Data});
}

// Braces are evaluated from left to right, so the four draws fill the fields in a fixed order.
// Separate function arguments would not promise that.
RECT AnyRect(Input& input) { return {input.Int(), input.Int(), input.Int(), input.Int()}; }

OverlayPosition AnyPosition(Input& input) {
  const int32_t unit = input.Rarely() ? input.Int() : input.Below(3);
  // The unit has to be drawn first, as it decides how coordinates are read: with unit 0 about half
  // of them are whole numbers from Int, otherwise they come from Real and may be infinite or NaN.
  const auto coordinate = [&] { return unit == 0 && input.Bool() ? input.Int() : input.Real(); };
  return {coordinate(), coordinate(), coordinate(), coordinate(), unit};
}

CHROMA_KEY_RAW AnyKey(Input& input) {
  CHROMA_KEY_RAW key = {};
  key.eType = input.Rarely() ? static_cast<eCK_Type>(input.Int())
                             : input.OneOf({eCKT_RGB, eCKT_HLS, eCKT_YUV});
  // Drawn apart from the keys below, so it may be negative or larger than the one to three records
  // that are filled. The other records stay zero.
  key.nKeysUsed = input.Int();
  for (SINGLE_KEY& single : std::span(key.arrKeys, 1 + input.Below(3))) {
    single = {input.Raw<int32_t>(), input.Raw<int32_t>(), input.Int(), input.Int(), input.Int(),
              input.Int(),          input.Int(),          input.Int(), input.Int(), input.Int()};
  }
  for (int32_t* field : {&key.nMinTransparent, &key.nMaxTransparent, &key.nEdgesSmooth,
                         &key.bColorCancel, &key.nInterlacedVideo, &key.nInverseKey}) {
    *field = input.Int();
  }
  return key;
}

// Starts from a consistent small picture and then spoils it. The last loop goes on while a byte
// has remainder 3 of 4. A used-up input gives 0, so the loop ends.
Q_VID_PROPS AnyVideoProps(Input& input) {
  Q_VID_PROPS props = {};
  props.fccType = AnyPixelFormat(input);
  props.nWidth = input.Below(160);
  props.nHeight = AnyHeight(input);
  // Needs the format and width set above. The line after it may add up to 39 bytes of padding to a
  // row.
  props.nRowBytes = RowBytesForWidth(props.fccType, props.nWidth);
  if (input.Rarely()) props.nRowBytes += input.Below(40);
  props.eInterlace = input.OneOf({eQI_Default, eQI_Field1First, eQI_Field2First, eQI_Progressive,
                                  eQI_Inverse, eQI_OneField, eQI_DeinterlaceF1, eQI_DeinterlaceF2});
  props.eScaleType = static_cast<eQScaleType>(input.Below(eQST_NoScale + 1));
  props.dblRate = input.Real();
  if (input.Bool()) {
    props.nAspectX = static_cast<int16_t>(input.Below(20));
    props.nAspectY = static_cast<int16_t>(input.Below(20));
  }
  if (input.Rarely()) {
    props.e3DFormat = input.OneOf({eQ3D_Auto, eQ3D_SideBySide, eQ3D_TopAndBottom, eQ3D_Tile,
                                   eQ3D_FullSideBySide, eQ3D_FullTopAndBottom});
  }
  if (input.Rarely()) props.eVideoFormat = input.OneOf({eQVF_NTSC, eQVF_PAL, eQVF_HD1080_50i});
  while (input.Below(4) == 3) SpoilOneField(props, input);
  return props;
}

Q_AUD_PROPS AnyAudioProps(Input& input) {
  return {input.Rarely() ? input.Int() : 1 + input.Below(8),
          input.Rarely() ? input.Int() : input.OneOf({48000, 48000, 44100, 8000}),
          input.Rarely() ? input.Int() : input.OneOf({16, 24, 32, -32}),
          input.Rarely() ? input.Int() : 0};
}

Frame AnyVideoFrame(IQFrames_I& factory, Input& input) {
  const Q_VID_PROPS props = AnyVideoProps(input);
  const int32_t size = AnyPictureSize(props, input);
  // This reference keeps the bytes alive until the function returns, also when no frame takes them
  // over.
  const ComPtr<CallerBuffer> buffer(new CallerBuffer);
  buffer->bytes = input.Pattern(size);
  Frame frame;
  if (input.Rarely()) {
    Query<IQVFactory>(&factory)->QVCreateFromBuffer(&props, size, ToAddress(buffer->bytes.data()),
                                                    buffer.Get(), frame.Put());
  }
  // The frame is null when the borrowed buffer was not tried or was refused. The same bytes are
  // then copied into memory of the frame's own.
  return frame ? frame : FrameInOwnMemory(factory, props, buffer->bytes);
}

void AddFrame(IUnknown* frame, Outcome& outcome) {
  const Frame whole = Query<IQVFrame>(frame);
  FrameBytesInfo info = {};
  // The result is added before anything is read, so a failure counts in the outcome too.
  if (!whole || !outcome.Add(whole->QVBytesGet(&info))) return;
  // Reads every byte that the frame claims to have, which lets the sanitizer catch a size or
  // address that goes past its memory.
  outcome.Add({FromAddress(info.video), static_cast<size_t>(info.video_size)});
  outcome.Add({FromAddress(info.audio), static_cast<size_t>(info.audio_size)});
}

void AddKeyedFrame(IVerdiq& keyer, IUnknown* frame, Outcome& outcome) {
  Frame keyed;
  outcome.Add(Query<IQVProcess>(&keyer)->Process(frame, keyed.Put(), nullptr));
  // Without a keyed frame this adds nothing, and the result above is all that counts.
  AddFrame(keyed.Get(), outcome);
}

}  // namespace verdiq::fuzz
