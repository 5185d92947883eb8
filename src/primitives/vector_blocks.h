// Builds a vector from 16-byte blocks that lie apart. It has no include guard, because it is
// compiled once for each level.

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace verdiq::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

inline constexpr int kBlockBytes = 16;

template <class D>
inline constexpr int kBlocksIn = hn::MaxLanes(D()) * sizeof(hn::TFromD<D>) / kBlockBytes;

// Block i of the result is loaded from `address(first + i)`. Plain loads and inserts are several
// times as fast as a gather.
template <class D, class Address>
HWY_INLINE hn::Vec<D> LoadBlocks(D d, const Address& address, int first = 0) {
  if constexpr (kBlocksIn<D> == 1) {
    return hn::LoadU(d, address(first));
  } else {
    const hn::Half<D> half;
    return hn::Combine(d, LoadBlocks(half, address, first + kBlocksIn<D> / 2),
                       LoadBlocks(half, address, first));
  }
}

}  // namespace verdiq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
