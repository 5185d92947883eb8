// A same-size conversion shared among a few threads.
#pragma once

#include <mutex>

#include "foundation/band_worker_pool.h"
#include "pixels/picture_view.h"

namespace verdiq {

// Any thread may call it; callers take turns.
class CopyFramePool {
 public:
  // Converts between two pictures of one size, neither of them 4:2:0, as up to four bands of
  // neighbouring rows.
  HRESULT CopyFrameCC_Thread(const ConstPictureView& source, const PictureView& target);

 private:
  std::mutex lock_;
  BandWorkerPool pool_;
};

}  // namespace verdiq
