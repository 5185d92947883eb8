// A same-size conversion shared among a few threads.
#pragma once

#include "foundation/band_worker_pool.h"
#include "pixels/picture_view.h"

namespace verdiq {

// Converts between two packed pictures of one size, as up to four bands of neighbouring rows.
HRESULT CopyFrameCC_Thread(BandWorkerPool& pool, const ConstPictureView& source,
                           const PictureView& target);

}  // namespace verdiq
