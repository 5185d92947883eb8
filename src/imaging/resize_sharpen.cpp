/*
 * Runs up to three passes over a plane: scaling down the rows, resizing across them, and
 * sharpening or softening. Each pass reads what the one before it wrote. The last one that runs
 * writes the target, and earlier ones write to buffers kept in the state.
 */
#include "imaging/resize_sharpen.h"

#include <algorithm>

#include "platform/result.h"
#include "primitives/convolve.h"

namespace verdiq {
namespace {

constexpr int kStrongestSharpening = 50;

Kernel3x3 SharpeningKernel(int s) {
  // The divisor is the sum of the weights, so flat areas keep their value: 60 - s less 8
  // neighbours is 52 - s, and s + 52 plus 12 is s + 64. The caller limits s to 50 either way,
  // which keeps the divisor at 2 or more.
  if (s >= 0) return {{{-1, -1, -1}, {-1, 60 - s, -1}, {-1, -1, -1}}, 52 - s};
  return {{{1, 2, 1}, {2, s + 52, 2}, {1, 2, 1}}, s + 64};
}

// The vertical scaler has set the sharpness down the rows already.
Kernel3x3 SharpeningRowKernel(int s) {
  // The sums work as in the full kernel, with two neighbours: at s = 50 the centre weighs 10 and
  // the divisor is 8.
  if (s >= 0) return {{{0, 0, 0}, {-1, 60 - s, -1}, {0, 0, 0}}, 58 - s};
  return {{{0, 0, 0}, {2, s + 52, 2}, {0, 0, 0}}, s + 56};
}

Plane ScratchPlane(std::vector<uint8_t>& memory, int width, int height, int channels) {
  const ptrdiff_t stride = ptrdiff_t{width} * channels;
  // The buffer only grows. Growing may move it, so two passes that are in use together need
  // separate buffers.
  memory.resize(std::max(memory.size(), static_cast<size_t>(stride * height)));
  return {memory.data(), stride, width, height};
}

void Filter(ConstPlane source, Plane target, int channels, const Kernel3x3& kernel, bool by_field) {
  const int step = by_field ? 2 : 1;
  for (int first = 0; first < step; ++first) {
    Convolve3x3(source.EveryNthRow(first, step), target.EveryNthRow(first, step), channels, kernel);
  }
}

}  // namespace

HRESULT SEH_Resize_n_Sharp(DynScaleState& state, ConstPlane source, Plane target, int channels,
                           bool fields, const ScaleParams& params) {
  if (std::min({source.width, source.height, target.width, target.height}) < 1) return E_INVALIDARG;
  const ScaleMode mode = fields ? params.mode : ScaleMode::kProgressive;
  const int sharpening = std::clamp(params.sharpening, -kStrongestSharpening, kStrongestSharpening);
  // Only `kInterlaced` at an unchanged height can skip this pass; the other modes run it even
  // then.
  const bool vertical = source.height != target.height || mode != ScaleMode::kInterlaced;
  const bool horizontal = source.width != target.width;

  // With nothing else to do, the vertical pass makes the copy.
  const bool last_pass = !horizontal && sharpening == 0;
  if (vertical || last_pass) {
    const Plane scaled =
        last_pass ? target
                  : ScratchPlane(state.between_passes[0], source.width, target.height, channels);
    RETURN_IF_FAILED(
        Scale_Dyn(state, source, scaled, source.width * channels, params.sharpness, mode));
    source = scaled;
  }
  if (horizontal) {
    const Plane resized = sharpening == 0 ? target
                                          : ScratchPlane(state.between_passes[1], target.width,
                                                         target.height, channels);
    state.resizer.Resize(source, resized, channels, params.interpolation);
    source = resized;
  }
  if (sharpening != 0) {
    const Kernel3x3 kernel =
        vertical ? SharpeningRowKernel(sharpening) : SharpeningKernel(sharpening);
    // The row kernel reads nothing from the rows above and below, so only the full kernel has to
    // keep the fields apart.
    Filter(source, target, channels, kernel, fields && !vertical);
  }
  return S_OK;
}

}  // namespace verdiq
