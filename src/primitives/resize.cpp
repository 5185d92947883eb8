#include "primitives/resize.h"

namespace verdiq {

void Resizer::Prepare(const Geometry& geometry) {
  if (geometry == geometry_) return;
  geometry_ = {};  // Nothing stale is trusted if memory runs out below.
  rows_ = MakeResizeFilter(geometry.source_height, geometry.target_height, geometry.interpolation);
  columns_ = ColumnFilter(
      MakeResizeFilter(geometry.source_width, geometry.target_width, geometry.interpolation),
      geometry.channels);
  blended_row_.resize(static_cast<size_t>(geometry.source_width) * geometry.channels +
                      ColumnFilter::kRowSlack);
  geometry_ = geometry;
}

// Down the rows first: each target row then needs one row of scratch, which stays in the cache.
void Resizer::Resize(ConstPlane source, Plane target, int channels, Interpolation interpolation) {
  if (source.IsEmpty() || target.IsEmpty()) return;
  Prepare({source.width, source.height, target.width, target.height, channels, interpolation});
  const ResizeKernels& kernels = ResizeKernelsFor();
  for (int y = 0; y < target.height; ++y) {
    kernels.blend_rows(source.Row(rows_.first[y]), source.stride, rows_.WeightsOf(y), rows_.taps,
                       blended_row_.data(), source.width * channels);
    kernels.blend_columns(blended_row_.data(), columns_, target.Row(y));
  }
}

}  // namespace verdiq
