#include "frames/overlay_attachments.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "frames/other_frame.h"
#include "imaging/mask8.h"
#include "pixels/convert_pixels.h"
#include "pixels/convert_view.h"
#include "pixels/int_math.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"
#include "platform/guarded_memory.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

constexpr std::u16string_view kConvertedName = u"MIX_CC";
constexpr std::u16string_view kMaskName = u"MASK8";
// A mask frame has the props of the picture that it was made from, which tell neither the size nor
// the row order of its bytes. This data item does, as a `MaskLayout`.
constexpr std::u16string_view kMaskLayoutName = u"MASK8_LAYOUT";

// Rows are as long as the mask is wide.
struct MaskLayout {
  int32_t width;
  int32_t height;
  int32_t bottom_up;

  int64_t Size() const { return int64_t{width} * height; }
  bool HasSize(int32_t columns, int32_t rows) const { return width == columns && height == rows; }

  Plane View(uint8_t* bytes) const {
    const Plane stored = {bytes, width, width, height};
    return bottom_up ? stored.Flipped() : stored;
  }
};

struct Mask {
  ConstPlane bytes;
  ComPtr<IUnknown> keeper;
};

// Empty when there is none, or when what is attached is no frame of this process.
ComPtr<IQVFrame> AttachedFrame(IQVFrame* holder, std::u16string_view name) {
  ComPtr<IUnknown> object;
  if (!holder || FAILED(holder->QVObjectGet(Bstr(name), object.Put(), false))) return nullptr;
  const auto frame = Query<IQVFrame>(object);
  return IsLocalBrivon(frame.Get()) ? frame : nullptr;
}

// YUV pictures hold whole pairs.
int32_t WidthIn(eQFCC format, int32_t width) {
  return IsRGBPixelFormat(format) ? width : width & ~1;
}

bool FindConverted(IQVFrame& overlay, const PictureView& own, eQFCC format, FramePicture* found) {
  const ComPtr<IQVFrame> frame = AttachedFrame(&overlay, kConvertedName);
  if (FAILED(GetFramePicture(frame.Get(), PictureAccess::kRead, found))) return false;
  const PictureView& view = found->view;
  return IsSameFourCC(view.format, format) && view.height == own.height &&
         (view.width == own.width || view.width == WidthIn(format, own.width));
}

HRESULT MakeConverted(CCoQVFactory_I& factory, IQVFrame& overlay, const FramePicture& own,
                      eQFCC format, FramePicture* converted) {
  Q_VID_PROPS props = own.props;
  props.fccType = format;
  props.nWidth = WidthIn(format, props.nWidth);
  props.nRowBytes = RowBytesForWidth(format, props.nWidth);

  ComPtr<IQFrame_I> frame;
  RETURN_IF_FAILED(factory.AllocatePicture(props, &frame, converted));
  // `ConvertPixels` lacks YVYU, yet such a target is refused by the mixer, as an RGB24 one is.
  RETURN_IF_FAILED(format == eQFCC_YVYU
                       ? ConvertView(own.view, converted->view)
                       : ConvertPixels(own.data, converted->data, own.props, props));
  return overlay.QVObjectSet(Bstr(kConvertedName), frame.Get());
}

// A host's own mask has no layout item, and is taken to be laid out as `wanted`.
MaskLayout LayoutOf(IQVFrame& mask, const MaskLayout& wanted) {
  MaskLayout layout = wanted;
  int32_t size = 0;
  int64_t item = 0;
  if (SUCCEEDED(mask.QVDataGet(Bstr(kMaskLayoutName), &size, &item)) && size == sizeof layout) {
    std::memcpy(&layout, FromAddress(item), sizeof layout);
  }
  return layout;
}

// A stretched mask has the props of a source of another size, so it is built anew each time.
std::optional<Mask> ReuseMask(IQVFrame* frame, const MaskLayout& wanted) {
  const FrameHold hold(frame);
  FrameBytesInfo info = {};
  if (!frame || FAILED(frame->QVBytesGet(&info))) return std::nullopt;
  const Q_VID_PROPS props = NormalizedVidProps(info.props.vidProps);
  if (!wanted.HasSize(props.nWidth, Magnitude(props.nHeight))) return std::nullopt;
  const MaskLayout layout = LayoutOf(*frame, wanted);
  if (!wanted.HasSize(layout.width, layout.height)) return std::nullopt;

  const PictureMemory memory = BorrowPictureMemory(frame, info.video, info.video_size);
  if (memory.size < layout.Size()) return std::nullopt;
  if (!memory.IsTrusted() && !IsReadable(memory.data, layout.Size())) return std::nullopt;
  return Mask{layout.View(memory.data), memory.keeper};
}

// Builds the mask from the picture of `source`, and attaches it there.
HRESULT MakeMask(CCoQVFactory_I& factory, IQVFrame& source, const MaskLayout& layout, Mask* mask) {
  FramePicture picture;
  Q_AV_PROPS props = {};
  RETURN_IF_FAILED(GetOverlayPicture(&source, &picture));
  RETURN_IF_FAILED(source.QVAVPropsGet(&props, nullptr));

  ComPtr<IQFrame_I> frame;
  int64_t address = 0;
  RETURN_IF_FAILED(factory.FramesAlloc(SizeOrZero(layout.Size()), 0, nullptr, frame.Put()));
  RETURN_IF_FAILED(frame->FrameVideoGetBytes(nullptr, &address));
  const Plane bytes = layout.View(FromAddress(address));
  RETURN_IF_FAILED(BuildMask8(picture.view, bytes));

  RETURN_IF_FAILED(frame->FrameAVPropsSet(&props));
  RETURN_IF_FAILED(
      Query<IQVFrame>(frame)->QVDataSet(Bstr(kMaskLayoutName), sizeof layout, ToAddress(&layout)));
  *mask = {bytes, frame};
  return source.QVObjectSet(Bstr(kMaskName), frame.Get());
}

// A mask frame's own "MASK8" serves, or else the overlay's when no mask frame is given: the
// overlay's, made from its alpha, must not stand in for a mask that the caller hands in. One that
// does not fit is replaced where a mask is `required`, and else passed over.
HRESULT PrepareMask(CCoQVFactory_I& factory, IQVFrame& overlay, IQVFrame* mask_frame, bool required,
                    const MaskLayout& layout, PreparedOverlay* prepared) {
  bool from_overlay = !mask_frame;
  ComPtr<IQVFrame> attached = AttachedFrame(from_overlay ? &overlay : mask_frame, kMaskName);

  std::optional<Mask> mask = ReuseMask(attached.Get(), layout);
  if (!mask && required) {
    from_overlay = !mask_frame;
    RETURN_IF_FAILED(
        MakeMask(factory, from_overlay ? overlay : *mask_frame, layout, &mask.emplace()));
    if (mask_frame) RETURN_IF_FAILED(overlay.QVObjectSet(Bstr(kMaskName), nullptr));
  }
  if (mask) {
    prepared->mask = {mask->bytes, /*premultiplied=*/from_overlay};
    prepared->mask_keeper = mask->keeper;
  }
  return S_OK;
}

}  // namespace

HRESULT PrepareOverlay(CCoQVFactory_I& factory, IQVFrame& overlay, IQVFrame* mask_frame,
                       eQFCC format, PreparedOverlay* prepared) {
  FramePicture own;
  RETURN_IF_FAILED(GetOverlayPicture(&overlay, &own));
  if (WidthIn(format, own.view.width) == 0) return S_FALSE;

  const bool converts = !IsSameFourCC(own.view.format, format);
  if (!converts) {
    prepared->picture = own;
  } else if (!FindConverted(overlay, own.view, format, &prepared->picture)) {
    RETURN_IF_FAILED(MakeConverted(factory, overlay, own, format, &prepared->picture));
  }

  const bool loses_alpha = converts && own.view.format == eQFCC_ARGB32;
  const MaskLayout layout = {own.view.width, own.view.height, IsBottomUp(prepared->picture.props)};
  return PrepareMask(factory, overlay, mask_frame, loses_alpha || mask_frame, layout, prepared);
}

HRESULT GetOverlayPicture(IUnknown* frame, FramePicture* picture) {
  int64_t address = 0;
  const auto plain = Query<IQFrame>(frame);
  if (plain && SUCCEEDED(plain->FrameVideoGetBytes(nullptr, &address)) && address == 0) {
    return E_POINTER;
  }
  return GetFramePicture(frame, PictureAccess::kRead, picture);
}

}  // namespace verdiq
