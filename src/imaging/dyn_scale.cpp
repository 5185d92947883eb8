/*
 * Makes each target row by blending the source rows that a table lists for it. The tables stay in
 * the state and are rebuilt only when the key changes, so pictures of one size and mode share
 * them.
 */
#include "imaging/dyn_scale.h"

#include "pixels/blend_rows.h"

namespace verdiq {
namespace {

void Init_Dyn(DynScaleState& state, const DynScaleKey& key) {
  if (state.key == key) return;
  state.tables = {BuildDynScaleTable(key, 0), key.mode == ScaleMode::kProgressive
                                                  ? DynScaleTable()
                                                  : BuildDynScaleTable(key, 1)};
  // Stored last, so that a build that throws leaves the old key with its old tables.
  state.key = key;
}

const RowBlend& BlendOfRow(const DynScaleState& state, int row) {
  // Each field has its own table here: target row 5 is entry 2 of the odd one. In the other modes
  // one table serves every target row.
  if (state.key.mode == ScaleMode::kInterlaced) return state.tables[row % 2][row / 2];
  return state.tables[state.key.mode == ScaleMode::kField2 ? 1 : 0][row];
}

}  // namespace

HRESULT Scale_Dyn(DynScaleState& state, ConstPlane source, Plane target, int row_bytes,
                  double sharpness, ScaleMode mode) {
  // The ratio of heights divides by the target's rows, and a blend needs at least one source row.
  if (source.height < 1 || target.height < 1) return E_INVALIDARG;
  Init_Dyn(state, {source.height, target.height, mode, sharpness});
  for (int y = 0; y < target.height; ++y) {
    const RowBlend& blend = BlendOfRow(state, y);
    BlendRowsWeighted(blend.count, target.Row(y), source.data, blend.rows.data(), row_bytes,
                      blend.weights.data(), source.stride);
  }
  return S_OK;
}

}  // namespace verdiq
