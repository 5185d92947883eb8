// Memory that runs out at each allocation in turn.
#include <cstdlib>
#include <new>

#include "faults/stage.h"

namespace {

// Of this thread's allocations. The one that finds it at 0 fails.
thread_local int allocations_left = -1;

}  // namespace

// The libraries of this process reach these in place of the system's.
#pragma GCC visibility push(default)

void* operator new(size_t size) {
  // Below 0 nothing is counted, and the test stops before the decrement, so the count rests at -1.
  // With 2 left, two allocations succeed, the third finds 0 and fails, and those after it succeed
  // again.
  void* block = allocations_left >= 0 && allocations_left-- == 0 ? nullptr : std::malloc(size);
  return block ? block : throw std::bad_alloc();
}
// This form is neither counted nor made to fail.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return std::malloc(size); }
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, size_t) noexcept { std::free(block); }

#pragma GCC visibility pop

namespace verdiq {
namespace {

TEST(FailingAllocation, IsReportedAndChangesNothing) {
  Stage stage;
  const ComPtr<IClassFactory> keyers = BuiltModule::Shared().Factory(CLSID_Verdiq);
  const Bstr xml(stage.keyer.Save());
  Q_AV_PROPS mono = {};
  mono.audProps = {1, 48000, 16, 0};
  ComPtr<IUnknown> made;
  const std::pair<const char*, std::function<HRESULT()>> calls[] = {
      {"create", [&] { return keyers->CreateInstance(nullptr, IID_IUnknown, made.PutVoid()); }},
      {"load", [&] { return stage.keyer.persist->PersistLoad(nullptr, xml, nullptr); }},
      {"key", [&] { return stage.keyer.Receive(stage.own.Get(), &stage.made); }},
      {"down-mix", [&] { return stage.own.qv->QVAVPropsSet(&mono, nullptr); }},
  };
  for (const auto& [name, call] : calls) {
    bool has_failed = true;
    for (int good_ones = 0; has_failed; ++good_ones) {
      // Drops what the last round made, so that each round starts without it.
      stage.made.Reset();
      const std::string before = stage.Contents();
      allocations_left = good_ones;
      const HRESULT result = call();
      // Switches the countdown off before the checks below allocate for themselves. A negative
      // rest means that the failure was reached; otherwise the call had all it needed, and this
      // round is the last.
      has_failed = std::exchange(allocations_left, -1) < 0;
      // A call may succeed in spite of a failed allocation; only other results are examined
      // further.
      if (result == S_OK) continue;
      ASSERT_TRUE(has_failed) << name;
      ASSERT_RESULT(result, E_OUTOFMEMORY) << name << ", " << good_ones;
      ASSERT_EQ(stage.Contents(), before) << name << ", " << good_ones;
    }
  }
}

}  // namespace
}  // namespace verdiq
