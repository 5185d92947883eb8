// What every fuzz target stands on: the entry point, checks, and a folder of its own.
#pragma once

#include <string>
#include <string_view>

#include "platform/file.h"
#include "support/input.h"

namespace verdiq::fuzz {

// Each target defines this.
void Fuzz(Input input);

// Ends the run, with `promise` as the finding, unless it holds.
void Check(bool holds, const char* promise);

// A path in a temporary folder, which also holds the registry. The user's own is never touched.
std::u16string ScratchPath(std::u16string_view name);
// Makes such a file and gives its path.
std::u16string WriteScratchFile(std::u16string_view name, ByteSpan bytes);

// A checksum of all that a run gave.
class Outcome {
 public:
  void Add(ByteSpan bytes);
  // Answers whether it is a success.
  bool Add(HRESULT result);

  bool operator==(const Outcome&) const = default;

 private:
  size_t sum_ = 0;
};

// Runs the input on the scalar kernels and on a level that it picks; the outcomes must be the same.
void CompareCpuLevels(Input input, Outcome (*run)(Input));

}  // namespace verdiq::fuzz
