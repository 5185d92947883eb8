// A shared library, loaded by its path the way a host does it.
#pragma once

#include <filesystem>

namespace verdiq {

class SharedLibrary {
 public:
  // Throws when the library does not load.
  explicit SharedLibrary(const std::filesystem::path& path);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  ~SharedLibrary();

  // An exported function, or null.
  template <class Function>
  Function* Find(const char* name) const {
    return reinterpret_cast<Function*>(FindSymbol(name));
  }

  // Whether the library is in this process now.
  static bool IsLoaded(const std::filesystem::path& path);

 private:
  void* FindSymbol(const char* name) const;

  void* handle_;
};

}  // namespace verdiq
