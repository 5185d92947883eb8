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

  RETURN_IF_FAILED(KeyTiles(plan, canvas, fields));
  return plan.HasWork() ? S_OK : S_FALSE;
} catch (...) {
  return CaughtResult();
}

// Tiles of neighbouring rows spare the picture a second trip through memory, and the threads their
// wait for each other. Each field is tiled alike.
HRESULT KeyingThreadPool::KeyTiles(const KeyPlan& plan, const KeyCanvas& canvas, int fields) {
  const int strips = canvas.picture.height / fields / MatteFinisher::StripRows(plan);
  const int tiles = std::clamp(strips, 1, kTilesPerThread * thread_count_);
  std::array<std::atomic<bool>, kTilesPerThread* kMaxThreads> one_side_keyed = {};
  // A few rows of colours at each seam, whatever the number of spill keys.
  const int seam_rows = plan.spill_keys.empty() ? 0 : (tiles - 1) * TileKeyer::kSeamRows;
  const Plane seam_colours =
      seam_rows ? seam_colours_.Shape(canvas.picture.width, fields * seam_rows, 4) : Plane{};

  return ForEach(tiles, [&](int tile, TileScratch& scratch) {
    const auto keyer = [&](int field) {
      return TileKeyer(plan, canvas.EveryNthRow(field, fields), KeyOutput::kPremultiplied, tiles,
                       seam_colours.Rows(field * seam_rows, seam_rows));
    };
    for (int field = 0; field < fields; ++field) keyer(field).KeyTile(tile, scratch);
    // Whoever comes to a seam second finishes it.
    for (const int seam : {tile, tile + 1}) {
      if (seam == 0 || seam == tiles || !one_side_keyed[seam].exchange(true)) continue;
      for (int field = 0; field < fields; ++field) keyer(field).FinishSeamAbove(seam, scratch);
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
