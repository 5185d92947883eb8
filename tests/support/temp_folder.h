// A folder for one test's files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace verdiq {

// Removed with all in it.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& Path() const { return path_; }
  // The path of a file in it.
  std::u16string operator/(std::u16string_view name) const { return (path_ / name).u16string(); }
  int CountEntries() const;

 private:
  std::filesystem::path path_;
};

// A file's bytes as a string; empty when it cannot be read.
std::string ReadFileText(std::u16string_view path);
void WriteFileText(std::u16string_view path, std::string_view bytes);

}  // namespace verdiq
