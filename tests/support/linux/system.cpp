/*
 * Changes the environment, runs a program to its end, and provides memory followed by a fence that
 * no access gets past.
 */
#include "support/system.h"

#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace verdiq {

void SetEnvironment(const std::string& name, const std::string& value) {
  setenv(name.c_str(), value.c_str(), 1);
}

int RunProgram(const std::string& path, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), path);
  // These pointers lead into `arguments`, which must not change from here until the program has
  // been spawned.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  int status = 0;
  if (posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  // A program ended by a signal has no exit code and gives -1, like one that did not start.
  return waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

FencedMemory::FencedMemory(size_t size) : size_(size) {
  // Everything is mapped without access first, then all but the last kFenceSize bytes are opened.
  void* base =
      mmap(nullptr, AccessibleSize() + kFenceSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED || mprotect(base, AccessibleSize(), PROT_READ | PROT_WRITE) != 0) {
    throw std::bad_alloc();
  }
  base_ = static_cast<uint8_t*>(base);
}

FencedMemory::~FencedMemory() { munmap(base_, AccessibleSize() + kFenceSize); }

}  // namespace verdiq
