// The edits that take colours from the sample: detection, points and rectangles.
#include <algorithm>
#include <optional>

#include "foundation/props.h"
#include "frames/factory_access.h"
#include "keying/model_picture.h"
#include "server/key_object.h"
#include "server/keyer_props.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

// The two tables run in parallel, so their order must match. An absent answer, unlike a default
// model, lets the caller go on to its next source.
std::optional<eCK_Type> FindModel(const XMLNodePtr& node, std::u16string_view name) {
  static constexpr std::u16string_view kNames[] = {u"RGB", u"HLS", u"YUV"};
  static constexpr eCK_Type kModels[] = {eCKT_RGB, eCKT_HLS, eCKT_YUV};
  const int index = GetPropOptionIndex(node, name, kNames);
  return index < 0 ? std::nullopt : std::optional(kModels[index]);
}

// An option of the call wins over the object's own "detect." property.
DetectOptions ReadDetectOptions(const XMLNodePtr& call, const XMLNodePtr& own) {
  DetectOptions options;
  // The call is asked first, then the object's property, and last the default in DetectOptions.
  // The numbers below nest their defaults the same way.
  options.model =
      FindModel(call, u"type").value_or(FindModel(own, kDetectType).value_or(options.model));
  options.max_keys =
      GetPropInt(call, u"max_keys", GetPropInt(own, kDetectMaxKeys, options.max_keys));
  options.blocks = GetPropInt(call, u"blocks", GetPropInt(own, kDetectBlocks, options.blocks));
  options.threshold =
      GetPropInt(call, u"threshold", GetPropInt(own, kDetectThreshold, options.threshold));
  options.key_diff =
      GetPropDouble(call, u"key_diff", GetPropDouble(own, kDetectKeyDiff, options.key_diff));
  // Only the call can ask for the block map; no property of the object turns it on.
  options.mark_blocks = GetPropBool(call, u"show_blocks", options.mark_blocks);
  return options;
}

// The marked detection picture as an RGB32 frame with the sample's `props`.
HRESULT MakeBlockMap(ConstPlane marked, eCK_Type model, Q_VID_PROPS props, IUnknown** map) {
  // `props` is a copy, so the sample's own record keeps its format.
  props.fccType = eQFCC_RGB32;
  ComPtr<IQFrame> frame;
  RETURN_IF_FAILED(FactoryCreateFrame(&props, 0, frame.Put(), nullptr));
  FramePicture picture;
  RETURN_IF_FAILED(GetFramePicture(frame.Get(), PictureAccess::kWrite, &picture));
  ConvertFromModel(model, marked, picture.view.planes[0]);
  return QueryInto(frame, map);
}

// At least the pixel nearest to the rectangle, whose corners may come in any order.
ConstPlane CutNearest(ConstPlane picture, const RECT& area) {
  // The higher end is exclusive, but at least one pixel is kept. In a size of 100, 20 and 10 give
  // first 10 and width 10; 50 and 50 give width 1; 150 and 150 give the last pixel, 99. The size
  // must be at least 1, or the bounds of the clamp would cross.
  const auto span = [](int from, int to, int size) {
    const int first = std::clamp(std::min(from, to), 0, size - 1);
    return std::pair(first, std::clamp(std::max(from, to), first + 1, size) - first);
  };
  const auto [x, width] = span(area.left, area.right, picture.width);
  const auto [y, height] = span(area.top, area.bottom, picture.height);
  return picture.Cut(x, y, width, height, kModelPixelBytes);
}

}  // namespace

HRESULT CCoQKeyValue::KeyDetect(BSTR props_list, IUnknown** result) noexcept {
  return Serialised([&] {
    if (!frames_.HasSample()) return E_INVALIDARG;
    const XMLNodePtr call = ParseProps(TextOf(props_list));
    const DetectOptions options = ReadProps([&] { return ReadDetectOptions(call, props()); });
    if (options.blocks < 1) return E_INVALIDARG;

    FramePicture sample;
    RETURN_IF_FAILED(frames_.GetSamplePicture(&sample));
    const ConstPlane rgb = sample.view.planes[0];
    // The scratch picture is kept between calls and has no lock of its own: the edit lock that
    // Serialised holds protects it.
    const Plane picture = detection_picture_.Shape(rgb.width, rgb.height, kModelPixelBytes);
    ConvertToModel(options.model, rgb, picture);

    // Detection works on the converted copy, so marks never reach the sample. It runs before Edit
    // takes the history lock, so a caller that reads the key does not wait for it. An exception
    // from it leaves the history as it was.
    Edit([&](KeyState& state) {
      state.TakeScreen(DetectKeyBlocks(picture, options), options.model);
    });
    // The block map takes the place of the preview. The new key is already in the history by then,
    // even when the caller has no place for a result.
    if (!options.mark_blocks) return RenderPreview(result);
    return result ? MakeBlockMap(picture, options.model, sample.props, result) : S_OK;
  });
}

HRESULT CCoQKeyValue::PickFromSample(const RECT& area, const XMLNodePtr& options, Pick* pick) {
  FramePicture sample;
  RETURN_IF_FAILED(frames_.GetSamplePicture(&sample));
  // Needs no history lock, because every caller comes through Serialised and so holds the edit
  // lock.
  const eCK_Type current = history_.Current().key.eType;
  // Without a type in the call the key's present model stays, if it is HLS or YUV; everything else
  // becomes RGB.
  pick->model = FindModel(options, u"type")
                    .value_or(current == eCKT_HLS || current == eCKT_YUV ? current : eCKT_RGB);
  pick->colors = PickColors(pick->model, CutNearest(sample.view.planes[0], area));
  pick->max_keys =
      ReadProps([&] { return GetPropInt(options, u"max_keys", GetPropInt(props(), u"max_keys")); });
  return S_OK;
}

HRESULT CCoQKeyValue::KeyPointEdit(bool exclude, int32_t x, int32_t y, BSTR props_list,
                                   IUnknown** preview) {
  const XMLNodePtr options = ParseProps(TextOf(props_list));
  Pick pick{};
  // Equal corners make CutNearest answer one pixel, the nearest one for a point outside the
  // picture.
  RETURN_IF_FAILED(PickFromSample({x, y, x, y}, options, &pick));
  BoxAdded added{};
  // The state goes to the history whatever AddPoint answers; `added` only carries that answer out
  // to the return value.
  Edit([&](KeyState& state) {
    added =
        state.AddPoint(pick.colors, exclude, pick.max_keys, GetPropBool(options, u"force_point"));
    state.ApplyKeyBoxes(pick.model);
  });
  RETURN_IF_FAILED(RenderPreview(preview));
  // S_FALSE still counts as success, and tells the caller that the point was matched already. A
  // failed preview is reported ahead of it.
  return added == BoxAdded::kMatched ? S_FALSE : S_OK;
}

HRESULT CCoQKeyValue::KeyAddPoint(int32_t x, int32_t y, BSTR props_list,
                                  IUnknown** preview) noexcept {
  return Serialised([&] { return KeyPointEdit(false, x, y, props_list, preview); });
}

HRESULT CCoQKeyValue::KeyExcludePoint(int32_t x, int32_t y, BSTR props_list,
                                      IUnknown** preview) noexcept {
  return Serialised([&] { return KeyPointEdit(true, x, y, props_list, preview); });
}

HRESULT CCoQKeyValue::KeyAddRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, BSTR props_list,
                                 IUnknown** preview) noexcept {
  return Serialised([&] {
    Pick pick{};
    RETURN_IF_FAILED(PickFromSample({x1, y1, x2, y2}, ParseProps(TextOf(props_list)), &pick));
    // Both changes share one Edit, so a single step back undoes the whole rectangle.
    Edit([&](KeyState& state) {
      state.AddArea(pick.colors, pick.max_keys);
      state.ApplyKeyBoxes(pick.model);
    });
    return RenderPreview(preview);
  });
}

}  // namespace verdiq
