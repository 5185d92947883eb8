// Cuts: frames that share a rectangle or a field of another frame's picture.
#include <utility>

#include "frames/frame.h"
#include "frames/hand_out.h"
#include "pixels/convert_view.h"
#include "pixels/picture_geometry.h"
#include "pixels/video_props.h"

namespace verdiq {
namespace {

bool IsEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

PicturePart SelectPart(const Q_VID_PROPS& props, int32_t field, const RECT* rect) {
  PicturePart part = field >= 1 ? FieldVidProps(props, field - 1) : PicturePart{props, 0};
  if (rect && !IsEmpty(*rect)) {
    const PicturePart cut = CutVidProps(part.props, *rect);
    part = {cut.props, part.offset + cut.offset};
  }
  return part;
}

}  // namespace

HRESULT CCoQFrame2::FrameCut(int32_t field, const tagRECT* rect, IQFrame** cut) noexcept {
  return HandOutAs<IQFrame_I>(cut, [&](IQFrame_I** made) {
    const SharedGuard guard(frame_lock_);
    if (picture_.data && PropsExceedPicture(props_.vidProps, picture_.size)) return kInvalidMedia;
    const PicturePart part = SelectPart(props_.vidProps, field, rect);
    ComPtr<CCoQFrame2> frame;
    RETURN_IF_FAILED(CreateObject(&frame, *allocator_));
    RETURN_IF_FAILED(frame->InitCloneTesmora(*this, eQFC_VideoRef_Audio));
    frame->props_.vidProps = part.props;
    frame->picture_ = frame->picture_.After(part.offset);

    FramePicture whole;
    if (field >= 1 && PlaneCount(part.props.fccType) > 1 &&
        SUCCEEDED(GetPicture(PictureAccess::kRead, &whole))) {
      RETURN_IF_FAILED(frame->MendPlanarField(whole, /*lower=*/part.offset != 0));
    }
    return frame.CopyTo(made);
  });
}

// Props place the chroma planes by the luma plane, which for some fields, such as the lower one of
// I420, is not where they are. Such a field cannot be shared, so it gets memory of its own.
HRESULT CCoQFrame2::MendPlanarField(const FramePicture& whole, bool lower) {
  const Q_VID_PROPS& props = props_.vidProps;
  const PictureView field = FieldView(whole.view, lower ? 1 : 0);
  const auto described = ViewPicture(props, picture_.data);
  if (!described || described->planes[1].data == field.planes[1].data) return S_OK;

  PictureMemory copy;
  RETURN_IF_FAILED(AllocateClearedPictureMemory(*allocator_, VideoBufferSize(props), &copy));
  RETURN_IF_FAILED(ConvertView(field, ViewPicture(props, copy.data).value()));
  OwnPicture(std::move(copy));
  return S_OK;
}

HRESULT CCoQFrame2::QVCut(int32_t field, const tagRECT* rect, IQVFrame** cut) noexcept {
  return HandOutAs<IQFrame>(cut, [&](IQFrame** made) { return FrameCut(field, rect, made); });
}

}  // namespace verdiq
