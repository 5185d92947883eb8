#include "keying/keying_thread_pool.h"

#include <algorithm>
#include <atomic>

#include "pixels/int_math.h"
#include "platform/result.h"

namespace verdiq {
namespace {

constexpr uint32_t kBandTimeoutMs = 10000;
constexpr int kTilesPerThread = 8;  // Enough that the threads end at about the same time.

int UsableThreadCount(int count) { return std::clamp(count, 1, KeyingThreadPool::kMaxThreads); }

}  // namespace

KeyingThreadPool::KeyingThreadPool(int thread_count)
    : thread_count_(UsableThreadCount(thread_count)) {}

HRESULT KeyingThreadPool::SetThreadCount(int count) noexcept {
  if (UsableThreadCount(count) == thread_count_) return S_FALSE;
  workers_.StopWorkers();
  thread_count_ = UsableThreadCount(count);
  return S_OK;
}

HRESULT KeyingThreadPool::Process(uint8_t* picture, const Q_VID_PROPS& props,
                                  const CHROMA_KEY_RAW& key,
                                  const ConstPictureView& source) noexcept try {
  if (!picture) return E_POINTER;
  if (!IsKeyedType(key.eType) || props.nHeight == 0) return S_FALSE;
  KeyCanvas canvas;
  RETURN_IF_FAILED(canvas.Open(picture, nullptr, props));
  canvas.source = source;
  const CHROMA_KEY_RAW frame_key = KeyForFrame(key, props);
  if (thread_count_ == 1) {
    return KeyOnThisThread(canvas, frame_key, KeyOutput::kPremultiplied, scratch_[0]);
  }

  const KeyPlan plan(key);
  const int fields = frame_key.nInterlacedVideo > 0 ? 2 : 1;
  RETURN_IF_FAILED(MatteFinisher::CheckSize(plan, canvas, fields));
  canvas.keyed = scratch_[0].keyed.Shape(canvas.picture.width, canvas.picture.height);

  if (plan.spill_keys.empty()) {
    RETURN_IF_FAILED(KeyTiles(plan, canvas, fields));
  } else {
    // A pixel's spill weight spreads to its neighbours, which are weighed by their colours before
    // the spill is taken out of them. So the colours of every row are kept before any is
    // corrected, and the finish weighs and corrects them as one thread would: over the picture, or
    // each field. One copy of the colours, whatever the number of spill keys, bounds the memory.
    canvas.spill_colours = spill_colours_.Shape(canvas.picture.width, canvas.picture.height, 4);
    // Bands hold interleaved rows, so the passes that look at neighbours wait until all are keyed.
    RETURN_IF_FAILED(KeyBands(plan, canvas));
    RETURN_IF_FAILED(GaussAndFinish(plan, canvas, fields));
  }
  return plan.HasWork() ? S_OK : S_FALSE;
} catch (...) {
  return CaughtResult();
}

// Without spill no byte depends on which thread keys a row. Tiles then spare the picture a second
// trip through memory, and the threads their wait for each other.
HRESULT KeyingThreadPool::KeyTiles(const KeyPlan& plan, const KeyCanvas& canvas, int fields) {
  const int strips = canvas.picture.height / fields / MatteFinisher::StripRows(plan);
  const int tiles = std::clamp(strips, 1, kTilesPerThread * thread_count_);
  std::array<std::atomic<bool>, kTilesPerThread* kMaxThreads> one_side_keyed = {};

  return ForEach(tiles, [&](int tile, TileScratch& scratch) {
    const auto keyer = [&](int field) {
      return TileKeyer(plan, canvas.EveryNthRow(field, fields), KeyOutput::kPremultiplied, tiles);
    };
    for (int field = 0; field < fields; ++field) keyer(field).KeyTile(tile, scratch);
    // Whoever comes to a seam second finishes it.
    for (const int seam : {tile, tile + 1}) {
      if (seam == 0 || seam == tiles || !one_side_keyed[seam].exchange(true)) continue;
      for (int field = 0; field < fields; ++field) keyer(field).FinishSeamAbove(seam, scratch);
    }
  });
}

HRESULT KeyingThreadPool::KeyBands(const KeyPlan& plan, const KeyCanvas& canvas) {
  return ForEach(thread_count_, [&](int index, TileScratch& scratch) {
    const KeyCanvas band = canvas.EveryNthRow(index, thread_count_);
    BandKeyer(plan, band, scratch.band).KeyUpTo(band.picture.height);
  });
}

HRESULT KeyingThreadPool::GaussAndFinish(const KeyPlan& plan, const KeyCanvas& canvas, int fields) {
  const int rows = MatteFinisher::StripRows(plan);
  const int strips = static_cast<int>(DivideRoundingUp(canvas.picture.height, fields * rows));
  return ForEach(strips, [&](int strip, TileScratch& scratch) {
    for (int field = 0; field < fields; ++field) {
      MatteFinisher(plan, canvas.EveryNthRow(field, fields), KeyOutput::kPremultiplied)
          .Finish(strip * rows, (strip + 1) * rows, scratch.finish);
    }
  });
}

// Screen costs far less than edges, and a thread may lose its processor. So after its first piece
// of work, each thread takes the next one left.
HRESULT KeyingThreadPool::ForEach(int count, const std::function<void(int, TileScratch&)>& work) {
  const int threads = std::min(thread_count_, count);
  std::atomic<int> next = threads;
  const auto take_work = [&](int thread, int) {
    for (int i = thread; i < count; i = next++) work(i, scratch_[thread].tile);
    return S_OK;
  };
  return workers_.Run(threads, take_work, kBandTimeoutMs);
}

}  // namespace verdiq
