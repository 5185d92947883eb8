/*
 * Gives a target its scratch folder, checks and comparison of CPU levels, and hands each input
 * from libFuzzer to the target's Fuzz. The folder is a static object, so it exists and is set as
 * the registry's place before the first input runs, and later inputs of the process share it. A
 * broken Check aborts, which the fuzzer takes for a crash.
 */
#include "support/harness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/unicode.h"
#include "primitives/cpu_level.h"

namespace verdiq::fuzz {
namespace {

class ScratchFolder {
 public:
  ScratchFolder() {
    // mkdtemp puts the real name over the X's inside path_, so this must come before setenv reads
    // it.
    Check(mkdtemp(path_.data()), "a temporary folder can be made");
    setenv("VERDIQ_REGISTRY_DIR", path_.c_str(), /*replace=*/true);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }

  const std::string& path() const { return path_; }

 private:
  std::string path_ = std::filesystem::temp_directory_path() / "verdiq-fuzz-XXXXXX";
};

const ScratchFolder scratch_folder;

}  // namespace

void Check(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "Broken promise: %s\n", promise);
  std::abort();
}

std::u16string ScratchPath(std::u16string_view name) {
  return (Utf8ToUtf16(scratch_folder.path()) + u'/').append(name);
}

std::u16string WriteScratchFile(std::u16string_view name, ByteSpan bytes) {
  std::u16string path = ScratchPath(name);
  std::ofstream file(Utf16ToUtf8(path), std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
  // The stream buffers, so without the flush a failed write would only come up in the destructor,
  // where nobody sees it.
  Check(file.flush().good(), "a temporary file can be written");
  return path;
}

// The bytes are copied first so that the sanitizer sees them read.
void Outcome::Add(ByteSpan bytes) {
  const std::string copy(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  sum_ = sum_ * 31 + std::hash<std::string>()(copy);
}

bool Outcome::Add(HRESULT result) {
  sum_ = sum_ * 31 + static_cast<uint32_t>(result);
  return SUCCEEDED(result);
}

void CompareCpuLevels(Input input, Outcome (*run)(Input)) {
  ForceCpuLevel(input.OneOf({CpuLevel::kSse4, CpuLevel::kAvx2, CpuLevel::kAvx512}));
  // Input goes by value, so both runs start at the same byte, the one after the level's.
  const Outcome with_vectors = run(input);
  ForceCpuLevel(CpuLevel::kScalar);
  Check(run(input) == with_vectors, "results are the same bytes on every CPU level");
}

}  // namespace verdiq::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  verdiq::fuzz::Fuzz(verdiq::fuzz::Input({data, size}));
  return 0;
}
