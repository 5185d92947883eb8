// Keys the frames of one keyer on up to sixteen threads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "foundation/band_worker_pool.h"
#include "keying/picture_keyer.h"
#include "verdiq/frame_records.h"
#include "verdiq/key_records.h"

namespace verdiq {

// The calling thread is one of the threads. The others, and all working memory, are set up by the
// first frame and kept. Calls are the owner's to serialise.
class KeyingThreadPool {
 public:
  static constexpr int kMaxThreads = 16;

  explicit KeyingThreadPool(int thread_count);

  // Counts outside 1 to 16 become the nearest of those. S_FALSE when that changes nothing.
  HRESULT SetThreadCount(int count) noexcept;

  // Keys an ARGB32 or RGB32 picture in place and premultiplies it. The props decide whether it has
  // fields. Every thread count gives the same bytes.
  //
  // S_FALSE when there is nothing to key. If that is for the key's type, the picture is untouched;
  // if for want of keys, one thread keeps the picture's alpha and several finish an opaque matte.
  // kTimeout when a thread takes longer than ten seconds.
  //
  // With a packed `source` of the same size, the picture has no pixels yet: each thread converts
  // the rows that it keys, while it has them in its cache.
  HRESULT Process(uint8_t* picture, const Q_VID_PROPS& props, const CHROMA_KEY_RAW& key,
                  const ConstPictureView& source = {}) noexcept;

 private:
  HRESULT KeyTiles(const KeyPlan& plan, const KeyCanvas& canvas, int fields);
  HRESULT ForEach(int count, const std::function<void(int, TileScratch&)>& work);

  int thread_count_;
  std::array<KeyScratch, kMaxThreads> scratch_;  // The first one's `keyed` serves all.
  ScratchPlane seam_colours_;
  BandWorkerPool workers_;
};

}  // namespace verdiq
