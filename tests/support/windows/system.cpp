/*
 * Sets variables, runs programs and fences memory by way of the C runtime and VirtualAlloc.
 */
#include "support/system.h"

#include <process.h>
#include <windows.h>

#include <cstdlib>
#include <new>

namespace verdiq {

void SetEnvironment(const std::string& name, const std::string& value) {
  _putenv_s(name.c_str(), value.c_str());
}

int RunProgram(const std::string& path, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), path);
  std::vector<const char*> argv;
  // _spawnv joins the arguments with spaces, so one that holds a space must be quoted.
  for (std::string& argument : arguments) argv.push_back((argument = '"' + argument + '"').c_str());
  argv.push_back(nullptr);
  return static_cast<int>(_spawnv(_P_WAIT, path.c_str(), argv.data()));
}

FencedMemory::FencedMemory(size_t size) : size_(size) {
  // For 100 bytes, 128 KiB are reserved and the first 64 KiB committed; the rest stays the fence.
  void* base = VirtualAlloc(nullptr, AccessibleSize() + kFenceSize, MEM_RESERVE, PAGE_NOACCESS);
  if (!base || !VirtualAlloc(base, AccessibleSize(), MEM_COMMIT, PAGE_READWRITE)) {
    throw std::bad_alloc();
  }
  base_ = static_cast<uint8_t*>(base);
}

FencedMemory::~FencedMemory() { VirtualFree(base_, 0, MEM_RELEASE); }

}  // namespace verdiq
