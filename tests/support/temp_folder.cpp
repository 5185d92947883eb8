/*
 * Keeps a test's files in a folder of its own and moves their bytes in binary mode, so that no
 * line end is altered.
 */
#include "support/temp_folder.h"

#include <fstream>
#include <iterator>
#include <random>

namespace verdiq {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::random_device random;
  // A name that is already taken answers false, so another number is tried.
  do {
    path_ = fs::temp_directory_path() / ("verdiq-test-" + std::to_string(random()));
  } while (!fs::create_directory(path_));
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // With an error code to fill, a failed removal does not throw out of the destructor.
  fs::remove_all(path_, ignored);
}

int TempFolder::CountEntries() const {
  return static_cast<int>(std::distance(fs::directory_iterator(path_), fs::directory_iterator()));
}

std::string ReadFileText(std::u16string_view path) {
  std::ifstream file(fs::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFileText(std::u16string_view path, std::string_view bytes) {
  std::ofstream(fs::path(path), std::ios::binary) << bytes;
}

}  // namespace verdiq
