#include "keying/keying_thread_pool.h"

#include <algorithm>
#include <atomic>

#include "pixels/video_props.h"
#include "platform/result.h"

namespace verdiq {
namespace {

constexpr uint32_t kBandTimeoutMs = 10000;

int UsableThreadCount(int count) { return std::clamp(count, 1, KeyingThreadPool::kMaxThreads); }

}  // namespace

KeyingThreadPool::KeyingThreadPool(int thread_count) noexcept
    : thread_count_(UsableThreadCount(thread_count)) {}

HRESULT KeyingThreadPool::SetThreadCount(int count) noexcept {
  if (UsableThreadCount(count) == thread_count_) return S_FALSE;
  workers_.StopWorkers();
  thread_count_ = UsableThreadCount(count);
  return S_OK;
}

HRESULT KeyingThreadPool::Process(uint8_t* picture, const Q_VID_PROPS& props,
                                  const CHROMA_KEY_RAW& key) noexcept try {
  if (!picture) return E_POINTER;
  if (!IsKeyedType(key.eType) || props.nHeight == 0) return S_FALSE;
  const bool interlaced = VidPropsFieldOrder(props) != 0;
  if (thread_count_ == 1) {
    CHROMA_KEY_RAW frame_key = key;
    frame_key.nInterlacedVideo = interlaced;
    return CK_GetAlphaKeyEx3(picture, nullptr, props, frame_key, KeyOutput::kPremultiplied,
                             scratch_[0]);
  }

  const KeyPlan plan(key);
  const int fields = interlaced ? 2 : 1;
  KeyCanvas canvas;
  RETURN_IF_FAILED(canvas.Open(picture, nullptr, props));
  RETURN_IF_FAILED(MatteFinisher::CheckSize(plan, canvas, fields));
  canvas.keyed = scratch_[0].keyed.Shape(canvas.picture.width, canvas.picture.height);

  // Bands hold interleaved rows, so the passes that look at neighbours wait until all are keyed.
  RETURN_IF_FAILED(KeyBands(plan, canvas));
  RETURN_IF_FAILED(GaussAndFinish(plan, canvas, fields));
  return plan.HasWork() ? S_OK : S_FALSE;
} catch (...) {
  return CaughtResult();
}

// Interleaving gives every band the same share of every part of the picture, and so the same work.
HRESULT KeyingThreadPool::KeyBands(const KeyPlan& plan, const KeyCanvas& canvas) {
  const auto key_band = [&](int index, int count) {
    const KeyCanvas band = canvas.EveryNthRow(index, count);
    BandKeyer(plan, band, scratch_[index].band).KeyUpTo(band.picture.height);
    return S_OK;
  };
  return workers_.Run(thread_count_, key_band, kBandTimeoutMs);
}

// A strip of screen costs far less than one full of edges, so each thread takes the next one left.
HRESULT KeyingThreadPool::GaussAndFinish(const KeyPlan& plan, const KeyCanvas& canvas, int fields) {
  const auto finisher_of = [&](int field) {
    return MatteFinisher(plan, canvas.EveryNthRow(field, fields), KeyOutput::kPremultiplied);
  };
  const int strips = finisher_of(0).StripCount();
  std::atomic<int> next_strip = 0;
  const auto finish_strips = [&](int index, int) {
    for (int strip = next_strip++; strip < strips; strip = next_strip++) {
      for (int field = 0; field < fields; ++field) {
        finisher_of(field).Finish(strip, scratch_[index].finish);
      }
    }
    return S_OK;
  };
  return workers_.Run(std::min(thread_count_, strips), finish_strips, kBandTimeoutMs);
}

}  // namespace verdiq
