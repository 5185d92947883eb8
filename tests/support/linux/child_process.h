// Part of a test that runs in a forked process.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace verdiq {

// The child ends without running any exit handler.
inline pid_t StartChild(const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body() ? 0 : 1);
  return child;
}

inline bool Succeeds(pid_t child) {
  int status = -1;
  return waitpid(child, &status, 0) == child && status == 0;
}

}  // namespace verdiq
