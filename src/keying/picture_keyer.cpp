/*
 * Keys one picture from start to end on the calling thread. CK_GetAlphaKeyEx3 checks and opens the
 * buffers, then KeyOnThisThread plans the key and runs each field as a single tile. Where there is
 * nothing to key, LeaveUnkeyed takes over and the result is S_FALSE.
 */
#include "keying/picture_keyer.h"

#include <algorithm>

#include "pixels/video_props.h"
#include "platform/result.h"
#include "primitives/alpha_kernels.h"

namespace verdiq {
namespace {

HRESULT LeaveUnkeyed(const KeyCanvas& canvas, KeyOutput output) {
  if (output == KeyOutput::kPremultiplied && canvas.HasFourBytePixels()) {
    const Plane& pixels = canvas.picture.planes[0];
    for (int y = 0; y < pixels.height; ++y) {
      // A canvas with a separate source has no pixels in the picture yet, so each row is fetched
      // before it is multiplied.
      canvas.FetchRow(y);
      AlphaKernelsFor().premultiply(pixels.Row(y), pixels.width);
    }
  }
  return S_FALSE;
}

void FillOpaque(Plane matte) {
  for (int y = 0; y < matte.height; ++y) std::fill_n(matte.Row(y), matte.width, 255);
}

}  // namespace

HRESULT CK_GetAlphaKeyEx3(uint8_t* picture, uint8_t* matte, const Q_VID_PROPS& props,
                          const CHROMA_KEY_RAW& key, KeyOutput output,
                          KeyScratch& scratch) noexcept {
  if (!picture) return E_POINTER;
  if (props.nHeight == 0) return S_FALSE;
  KeyCanvas canvas;
  RETURN_IF_FAILED(canvas.Open(picture, matte, props));
  // Keying can throw when memory runs out, and an exception leaving this noexcept function would
  // end the process.
  return TranslateExceptions([&] { return KeyOnThisThread(canvas, key, output, scratch); });
}

CHROMA_KEY_RAW KeyForFrame(const CHROMA_KEY_RAW& key, const Q_VID_PROPS& props) {
  CHROMA_KEY_RAW frame_key = key;
  frame_key.nInterlacedVideo = VidPropsFieldOrder(props) != 0 ? 1 : 0;
  return frame_key;
}

HRESULT KeyOnThisThread(KeyCanvas canvas, const CHROMA_KEY_RAW& key, KeyOutput output,
                        KeyScratch& scratch) {
  // Must come before the plan, which accepts keyed types only.
  if (!IsKeyedType(key.eType)) return LeaveUnkeyed(canvas, output);

  const KeyPlan plan(key);
  if (!plan.HasWork()) {
    FillOpaque(canvas.finished);
    return LeaveUnkeyed(canvas, output);
  }
  const int fields = key.nInterlacedVideo > 0 ? 2 : 1;
  // Checked before the first tile writes anything, so a refused size leaves the picture as it was.
  RETURN_IF_FAILED(MatteFinisher::CheckSize(plan, canvas, fields));
  canvas.keyed = scratch.keyed.Shape(canvas.picture.width, canvas.picture.height);
  for (int field = 0; field < fields; ++field) {
    // With two fields, the first takes rows 0, 2, 4 and the second 1, 3, 5. One tile has no seams,
    // so no seam colours are passed.
    TileKeyer(plan, canvas.EveryNthRow(field, fields), output, 1).KeyTile(0, scratch.tile);
  }
  return S_OK;
}

}  // namespace verdiq
