// The host's side of the benchmarks: frames of the scene, and keyers of the built module.
#pragma once

#include <map>
#include <source_location>
#include <utility>
#include <vector>

#include "verdiq/verdiq.h"

namespace verdiq::bench {

// Enough frames that a source has left the caches before its turn comes again.
inline constexpr int kTakes = 8;

using Takes = std::vector<ComPtr<IQFrame>>;

// Throws unless the result is S_OK: work that failed or was skipped must not count as fast.
void Require(HRESULT result, std::source_location where = std::source_location::current());

Q_VID_PROPS VideoProps(eQFCC format, int width, int height);
uint8_t* PixelsOf(IQFrame& frame);
ComPtr<IQFrame> Cloned(IQFrame& frame, eQFCC format);

// A keyer that works on the caller's thread.
ComPtr<IVerdiq> MakeKeyer(const CHROMA_KEY_RAW& key, int threads);
ComPtr<IQFrame> Keyed(IVerdiq& keyer, IQFrame& frame);

class Studio {
 public:
  Studio();

  // The scene at 16:9. It is painted when first asked for.
  const Takes& Scene(eQFCC format = eQFCC_ARGB32, int height = 1080);

 private:
  ComPtr<IQFrame> MakeTake(eQFCC format, int height, int take);

  ComPtr<IQFrames_I> factory_;
  std::map<std::pair<eQFCC, int>, Takes> scenes_;
};

}  // namespace verdiq::bench
