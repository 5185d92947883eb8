// A stream over bytes in memory.
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/com_object.h"

namespace verdiq {
namespace {

// Keeps sizes and positions within 32 bits, so position_ + count cannot wrap in 64 bits and the
// result of Available fits a ULONG.
constexpr uint64_t kLargestStream = UINT32_MAX;
constexpr DWORD kStreamType = 2;

// What a stream and its clones share.
struct StreamStore {
  std::mutex mutex;  // Also guards each stream's position.
  std::vector<uint8_t> bytes;
};

// Clones share the bytes and the lock but each has its own position: a write through one is seen
// by all, while a seek moves only one.
class MemoryStream : public ComObject<IStream> {
 public:
  explicit MemoryStream(std::shared_ptr<StreamStore> store = std::make_shared<StreamStore>(),
                        uint64_t position = 0)
      : store_(std::move(store)), position_(position) {}

  HRESULT Read(void* bytes, ULONG count, ULONG* read) noexcept override {
    if (read) *read = 0;
    if (!bytes && count != 0) return STG_E_INVALIDPOINTER;
    const std::lock_guard guard(store_->mutex);
    // At or beyond the end this becomes 0 and the call still returns S_OK, so a caller must look
    // at the count to notice the end.
    count = Available(count);
    if (count != 0) std::copy_n(&store_->bytes[position_], count, static_cast<uint8_t*>(bytes));
    position_ += count;
    if (read) *read = count;
    return S_OK;
  }

  HRESULT Write(const void* bytes, ULONG count, ULONG* written) noexcept override {
    if (written) *written = 0;
    if (count == 0) return S_OK;
    if (!bytes) return STG_E_INVALIDPOINTER;
    const std::lock_guard guard(store_->mutex);
    // After a seek beyond the end, the gap is filled with zeros: with 4 bytes stored and the
    // position at 10, writing 2 makes the size 12 and clears bytes 4 to 9. If growing fails, the
    // position stays.
    if (position_ + count > store_->bytes.size()) RETURN_IF_FAILED(Resize(position_ + count));
    std::copy_n(static_cast<const uint8_t*>(bytes), count, &store_->bytes[position_]);
    position_ += count;
    if (written) *written = count;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) noexcept override {
    if (origin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
    const std::lock_guard guard(store_->mutex);
    // Indexed by origin, so the order must be that of STREAM_SEEK_SET, STREAM_SEEK_CUR and
    // STREAM_SEEK_END.
    const uint64_t origins[] = {0, position_, store_->bytes.size()};
    // A move to before the start wraps to far beyond the largest stream.
    const uint64_t target = origins[origin] + static_cast<uint64_t>(move.QuadPart);
    if (target > kLargestStream) return STG_E_INVALIDFUNCTION;
    position_ = target;
    if (position) position->QuadPart = target;
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER size) noexcept override {
    const std::lock_guard guard(store_->mutex);
    // Positions stay as they are. One that now lies beyond the end reads nothing until the stream
    // grows again.
    return Resize(size.QuadPart);
  }

  HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                 ULARGE_INTEGER* written) noexcept override {
    if (!target) return STG_E_INVALIDPOINTER;
    return TranslateExceptions([&] {
      // Through a copy, because the target may be a clone that shares our lock.
      std::unique_lock guard(store_->mutex);
      // Only sizes the buffer, so that a huge count costs no more than the bytes that are left.
      std::vector<uint8_t> copy(Available(count.QuadPart));
      // Read takes the same lock, which is not recursive. Another thread may shrink the stream in
      // between, so the code below goes by taken and not by the buffer's size.
      guard.unlock();
      ULONG taken = 0;
      ULONG given = 0;
      RETURN_IF_FAILED(Read(copy.data(), static_cast<ULONG>(copy.size()), &taken));
      // The source has already moved on by taken bytes, and does not move back if this write fails
      // or falls short.
      const HRESULT result = target->Write(copy.data(), taken, &given);
      if (read) read->QuadPart = taken;
      if (written) written->QuadPart = given;
      return result;
    });
  }

  HRESULT Commit(DWORD) noexcept override { return S_OK; }
  HRESULT Revert() noexcept override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override {
    return STG_E_INVALIDFUNCTION;
  }

  HRESULT Stat(STATSTG* status, DWORD) noexcept override {
    if (!status) return STG_E_INVALIDPOINTER;
    const std::lock_guard guard(store_->mutex);
    *status = {nullptr, kStreamType, {store_->bytes.size()}, {}};
    return S_OK;
  }

  HRESULT Clone(IStream** stream) noexcept override {
    if (!stream) return STG_E_INVALIDPOINTER;
    // Holds the position still while the clone takes it over.
    const std::lock_guard guard(store_->mutex);
    ComPtr<MemoryStream> clone;
    RETURN_IF_FAILED(CreateObject(&clone, store_, position_));
    return clone.CopyTo(stream);
  }

 private:
  void* FindInterface(REFIID iid) noexcept override { return Match<IStream>(iid); }

  ULONG Available(uint64_t wanted) const noexcept {
    const uint64_t size = store_->bytes.size();
    // The inner minimum keeps the subtraction from going below zero: size 4 and position 10 give 4
    // - 4 = 0. With size 100 and position 90, a request for 50 gives 10.
    return static_cast<ULONG>(std::min(wanted, size - std::min(size, position_)));
  }

  // The caller must hold the lock. Running out of memory throws in the vector, and would end the
  // process if it left this noexcept method.
  HRESULT Resize(uint64_t size) noexcept {
    if (size > kLargestStream) return STG_E_MEDIUMFULL;
    return TranslateExceptions([&] {
      store_->bytes.resize(size);
      return S_OK;
    });
  }

  const std::shared_ptr<StreamStore> store_;
  uint64_t position_;
};

}  // namespace
}  // namespace verdiq

HRESULT CreateStreamOnHGlobal(void* memory, BOOL /*free_on_release*/, IStream** stream) {
  if (memory || !stream) return E_INVALIDARG;
  return verdiq::CreateInstance<verdiq::MemoryStream>(nullptr, IID_IStream,
                                                      reinterpret_cast<void**>(stream));
}
