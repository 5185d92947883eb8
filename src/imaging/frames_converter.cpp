#include "imaging/frames_converter.h"

#include "imaging/broadcast_lines.h"
#include "imaging/convert_frame.h"
#include "imaging/convert_picture.h"
#include "imaging/crop_picture.h"
#include "pixels/convert_view.h"
#include "pixels/field_shift.h"
#include "pixels/letterbox.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"

namespace verdiq {
namespace {

bool LosesFields(const Q_VID_PROPS& source, const Q_VID_PROPS& target) {
  return VidPropsFieldOrder(source) != 0 && VidPropsFieldOrder(target) == 0;
}

// The first pass may only find the named format, from which the second then fills the gaps.
Q_VID_PROPS Completed(const Q_VID_PROPS& props) {
  return NormalizedVidProps(NormalizedVidProps(props));
}

// A field is never centred unscaled, since it must be stretched to a frame's height.
eQScaleType ChooseScaleType(const Q_VID_PROPS& source, const Q_VID_PROPS& target,
                            bool first_field_only) {
  const bool centre = !first_field_only && IsCloseEnoughToCentre(source, target) &&
                      !VideoPropsEqual(source, target, PropsMatch::kSize) &&
                      (VidPropsFieldOrder(source) != 0) == (VidPropsFieldOrder(target) != 0);
  return centre ? eQST_NoScale : CropOrLetterbox(source, target);
}

// A picture of one row has no other.
ConstPicture FirstField(const ConstPicture& picture) {
  if (picture.view.height < 2) return picture;
  return FieldPicture(picture, VidPropsFieldOrder(picture.props) == -1 ? 1 : 0);
}

HRESULT CopyPicture(const ConstPicture& source, const Picture& target) {
  return ColorConvert(Relabelled(source.view, target.view.format), target.view, HasFields(source));
}

}  // namespace

bool IsSamePicture(Q_VID_PROPS source, const Q_VID_PROPS& target) {
  source.dblRate = target.dblRate;
  if (IsSameFourCC(source.fccType, target.fccType)) source.fccType = target.fccType;
  return VideoPropsEqual(source, target);
}

HRESULT FramesConverter::Run(ConstPicture first, std::optional<ConstPicture> second,
                             const Picture& target, const ConvertOptions& options) {
  bool first_field_only = !options.keep_fields && LosesFields(first.props, target.props);
  RETURN_IF_FAILED(ApplyCropRotate(first, options, stages_[0]));
  if (second) {
    RETURN_IF_FAILED(ApplyCropRotate(*second, options, stages_[1]));
    RETURN_IF_FAILED(WeaveFrames(first, *second, target.props.eInterlace));
  }
  // A target that says it is progressive never holds two fields.
  if (target.props.eInterlace == eQI_Progressive && LosesFields(first.props, target.props)) {
    first_field_only = true;
  }
  if (!first_field_only && IsSamePicture(first.props, target.props)) {
    RETURN_IF_FAILED(CopyPicture(first, target));
  } else {
    const int quality = AutoScalingQuality(options.quality, first.props, target.props);
    RETURN_IF_FAILED(ConvertOne(first, target, first_field_only, quality));
  }
  return MirrorInPlace(target, options.mirror, mirrored_);
}

HRESULT FramesConverter::ApplyCropRotate(ConstPicture& picture, const ConvertOptions& options,
                                         Stages& stages) {
  // What a named format implies must be spelled out before a cut or a turn drops the name.
  if (picture.props.eVideoFormat != eQVF_Custom) NormalizeVidProps(picture.props);
  if (options.crop) RETURN_IF_FAILED(CropPicture(picture, *options.crop, stages.cropped));
  if (!options.turn) return S_OK;
  const PictureView turned = LayOutIntermediate(TurningFormat(picture), picture.view.height,
                                                picture.view.width, stages.turned);
  RETURN_IF_FAILED(RotatePicture(rotate_scratch_, picture, turned, *options.turn));
  picture = {turned, TurnedVidProps(picture.props)};
  return S_OK;
}

// Each picture gives the rows of one field, and the first those of its own first field.
HRESULT FramesConverter::WeaveFrames(ConstPicture& first, const ConstPicture& second,
                                     eQInterlace interlace) {
  const PictureView woven = LayOutIntermediate({first.view.format, first.view.matrix},
                                               first.view.width, first.view.height, woven_);
  const int parity = first.props.eInterlace == eQI_Field2First ? 1 : 0;
  RETURN_IF_FAILED(ConvertView(FieldView(first.view, parity), FieldView(woven, parity)));
  RETURN_IF_FAILED(ConvertView(FieldView(second.view, 1 - parity), FieldView(woven, 1 - parity)));
  first = {woven, second.props};
  first.props.eInterlace = interlace;
  return S_OK;
}

HRESULT FramesConverter::ConvertOne(ConstPicture source, Picture target, bool first_field_only,
                                    int quality) {
  // At high quality the scaler minds the fields itself.
  const bool takes_fields_apart = !ScalingQualityToInterpolation(quality).high_quality &&
                                  (first_field_only || HasFields(source));
  source.props = Completed(source.props);
  target.props = Completed(target.props);
  if (first_field_only) target.props.eInterlace = eQI_Progressive;

  const auto convert = [&](ConstPicture from, const Picture& to) {
    if (from.props.eScaleType == eQST_Default && to.props.eScaleType == eQST_Default) {
      from.props.eScaleType = ChooseScaleType(from.props, to.props, first_field_only);
    }
    if (!takes_fields_apart) return ConvertPicture(engines_[0], from, to, quality);
    return first_field_only ? ConvertPicture(engines_[0], FirstField(from), to, quality)
                            : ConvertBothFields(from, to, quality);
  };
  return MatchBroadcastLines({kNtscLines, kPalLines}, source, target, matched_lines_, convert);
}

// Each field stays in its own rows; moving the picture by one then changes which comes first.
HRESULT FramesConverter::ConvertBothFields(const ConstPicture& source, const Picture& target,
                                           int quality) {
  const bool room_for_fields = HasFields({target.view, source.props});
  if (!room_for_fields) return ConvertPicture(engines_[0], source, target, quality);
  RETURN_IF_FAILED(field_workers_.Run(2, [&](int parity, int) {
    return ConvertPicture(engines_[parity], FieldPicture(source, parity),
                          FieldPicture(target, parity), quality);
  }));
  ShiftRows(target.view, FieldShift(source.props, target.props));
  return S_OK;
}

}  // namespace verdiq
