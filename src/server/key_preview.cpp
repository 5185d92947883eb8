/*
 * Keeps a sample and a background, and renders the sample keyed, alone or over the background.
 * Each preview keys a new clone of the sample, fits the background to the size of that clone, and
 * lays the keyed picture over a clone of the fitted background. The stored frames are therefore
 * never drawn on, and the fitted one serves later previews until the size or the background
 * changes.
 */
#include "server/key_preview.h"

#include "frames/factory_access.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"
#include "platform/result.h"

namespace verdiq {
namespace {

HRESULT Clone(IQFrame& frame, eQFrameClone mask, eQFCC format, ComPtr<IQFrame>* clone) {
  RETURN_IF_FAILED(frame.FrameClone(clone->Put(), mask, format));
  // A frame may report success and still hand out nothing; callers dereference the clone without a
  // check of their own.
  return *clone ? S_OK : E_UNEXPECTED;
}

HRESULT LayOver(IQFrame& target, IQFrame& overlay) {
  const auto lower = Query<IQVFrame>(&target);
  const auto upper = Query<IQVFrame>(&overlay);
  return lower && upper ? lower->QVOverlay(upper.Get(), nullptr, 0, 0, 1.0, nullptr, nullptr)
                        : target.FrameOverlay(&overlay, 0, 0, 1.0, nullptr);
}

}  // namespace

HRESULT KeyPreview::SetSample(IQFrame& frame) {
  ComPtr<IQFrame> clone;
  RETURN_IF_FAILED(Clone(frame, eQFC_VideoRef, eQFCC_ARGB32, &clone));
  sample_ = clone;
  return S_OK;
}

HRESULT KeyPreview::GetSamplePicture(FramePicture* picture) const {
  if (!sample_) return kNoFrame;
  RETURN_IF_FAILED(GetFramePicture(sample_.Get(), PictureAccess::kRead, picture));
  // The clone was made by the host's frame, which need not have done as it was asked.
  return IsSameFourCC(picture->props.fccType, eQFCC_ARGB32) ? S_OK : kNoConverter;
}

void KeyPreview::SetBackground(ComPtr<IQFrame> background) {
  background_ = std::move(background);
  // FitBackground compares sizes only, so without this reset it would go on showing the old
  // background at the same size.
  fitted_background_.Reset();
}

HRESULT KeyPreview::RenderKeyPreview(const CHROMA_KEY_RAW& key, IUnknown** preview) {
  if (!sample_) return kNoFrame;
  if (!preview) return E_POINTER;
  ComPtr<IQFrame> keyed;
  Q_VID_PROPS props{};
  RETURN_IF_FAILED(KeyFrameOnce(key, &keyed, &props));
  if (!background_) return QueryInto(keyed, preview);

  RETURN_IF_FAILED(FitBackground(props));
  ComPtr<IQFrame> composite;
  // The overlay is drawn into its target, so a clone takes it and the fitted background can be
  // used again.
  RETURN_IF_FAILED(Clone(*fitted_background_, eQFC_Video, eQFCC_Default, &composite));
  LayOver(*composite, *keyed);
  return QueryInto(composite, preview);
}

HRESULT KeyPreview::KeyFrameOnce(const CHROMA_KEY_RAW& key, ComPtr<IQFrame>* keyed,
                                 Q_VID_PROPS* props) {
  // Keying writes into the picture, so it needs a clone: the sample must keep its colours for the
  // next key.
  RETURN_IF_FAILED(Clone(*sample_, eQFC_Video, eQFCC_ARGB32, keyed));
  FramePicture picture;
  RETURN_IF_FAILED(GetFramePicture(keyed->Get(), PictureAccess::kWrite, &picture));
  *props = picture.props;
  // As the keyer does, so that the preview shows what it will give.
  return CK_GetAlphaKeyEx3(picture.data, nullptr, picture.props, KeyForFrame(key, picture.props),
                           KeyOutput::kPremultiplied, scratch_);
}

HRESULT KeyPreview::FitBackground(const Q_VID_PROPS& size) {
  // A fitted frame that cannot tell its size counts as unfit and is converted again.
  if (Q_AV_PROPS fitted{}; fitted_background_ &&
                           SUCCEEDED(fitted_background_->FrameAVPropsGet(&fitted)) &&
                           VideoPropsEqual(fitted.vidProps, size, PropsMatch::kSize)) {
    return S_OK;
  }
  Q_VID_PROPS target{};
  target.nWidth = size.nWidth;
  target.nHeight = size.nHeight;
  return FactoryConvertFrames(background_.Get(), nullptr, &target, fitted_background_.Put(),
                              nullptr);
}

}  // namespace verdiq
