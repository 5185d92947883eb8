/*
 * Keeps the current user's hive and the machine's in separate text files, and parses the file anew
 * for each call. Reads go through LoadHive alone. Writes go through EditHive, which tries the edit
 * on a loaded copy and, if that changes something, takes the folder's lock, loads and edits again,
 * and replaces the file. Paths and value names are compared with their case folded.
 */
#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "platform/file.h"
#include "platform/linux/hive_text.h"
#include "platform/unicode.h"

namespace verdiq {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kLargestHiveFile = 16 << 20;

fs::path FromEnvironment(const char* name) {
  // secure_getenv returns null in a process that runs with raised privileges, so there the
  // variables count as unset.
  const char* value = secure_getenv(name);
  return value ? value : "";
}

// Empty for a user who has no home.
fs::path HiveFolder(Hive hive) {
  if (fs::path folder = FromEnvironment("VERDIQ_REGISTRY_DIR"); !folder.empty()) return folder;
  if (hive == Hive::kLocalMachine) return "/etc/xdg/verdiq";
  // A relative path is passed over, and the folder under HOME is used instead.
  if (fs::path config = FromEnvironment("XDG_CONFIG_HOME"); config.is_absolute()) {
    return config / "verdiq";
  }
  const fs::path home = FromEnvironment("HOME");
  return home.empty() ? home : home / ".config/verdiq";
}

std::u16string HiveFileName(Hive hive) {
  // The names must differ, because VERDIQ_REGISTRY_DIR puts both hives in one folder.
  return hive == Hive::kCurrentUser ? u"user.registry" : u"machine.registry";
}

std::u16string HiveFile(const fs::path& folder, Hive hive) {
  return Utf8ToUtf16(folder.native()) + u'/' + HiveFileName(hive);
}

// Readers take no lock: the file is only ever replaced whole.
HRESULT LoadHive(const fs::path& folder, Hive hive, HiveContents* contents) {
  // A missing folder or file counts as an empty hive. The contents are left as they are then, so
  // the caller must pass in empty ones.
  if (folder.empty()) return S_OK;
  std::vector<uint8_t> bytes;
  const HRESULT result = ReadWholeFile(HiveFile(folder, hive), &bytes, kLargestHiveFile);
  if (result == kFileNotFound || result == kPathNotFound) return S_OK;
  RETURN_IF_FAILED(result);
  *contents = ParseHive({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  return S_OK;
}

// Keeps other writers out. The kernel lets go when the holder dies.
class FolderLock {
 public:
  // Closing alone would leave the lock with a child that the host has forked meanwhile.
  ~FolderLock() {
    if (folder_.IsValid()) flock(folder_.Get(), LOCK_UN);
  }

  HRESULT Take(const fs::path& folder) {
    std::error_code reported_by_open;
    fs::create_directories(folder, reported_by_open);
    // The lock is on the folder, not the hive file: each write replaces that file, and a lock on
    // the old one would not stop a writer who opens the new one. If the folder could not be
    // created, open fails here.
    folder_.Attach(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const bool locked = folder_.IsValid() && TEMP_FAILURE_RETRY(flock(folder_.Get(), LOCK_EX)) == 0;
    return locked ? S_OK : LastErrorResult();
  }

 private:
  HandleHolder folder_;
};

// Under the lock, a draft of the hive can only be that of a writer who was killed.
void RemoveAbandonedDrafts(const fs::path& folder, Hive hive) {
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) {
    const std::u16string name = Utf8ToUtf16(entry.path().filename().native());
    if (name.starts_with(HiveFileName(hive)) && name.ends_with(kDraftSuffix)) {
      fs::remove(entry.path(), ignored);
    }
  }
}

// S_FALSE when `edit` changes nothing; then nothing is locked or written.
HRESULT EditHive(Hive hive, const auto& edit) {
  const fs::path folder = HiveFolder(hive);
  HiveContents contents;
  const auto load_and_edit = [&] {
    // The edit can run twice, each time on newly loaded keys, so it must not move from what it
    // captures or count on running once.
    contents = {};
    RETURN_IF_FAILED(LoadHive(folder, hive, &contents));
    const HiveContents before = contents;
    edit(contents.keys);
    return contents == before ? S_FALSE : S_OK;
  };
  if (const HRESULT changed = load_and_edit(); changed != S_OK) return changed;

  FolderLock lock;
  RETURN_IF_FAILED(lock.Take(folder));
  // Another writer may have replaced the file before the lock was taken, so the first result is
  // thrown away.
  RETURN_IF_FAILED(load_and_edit());
  RemoveAbandonedDrafts(folder, hive);
  const std::string text = FormatHive(contents);
  // LoadHive reads with the same limit, so a larger file could not be loaded again.
  if (text.size() > kLargestHiveFile) return kFileTooLarge;
  return WriteWholeFile(HiveFile(folder, hive), {BytesOf(text)});
}

bool HasUnreadValue(const HiveKey& key, const std::u16string& folded_name) {
  return std::ranges::any_of(key.unread_lines, [&](const std::string& line) {
    return FoldCase(ValueNameOfLine(line)) == folded_name;
  });
}

// A value set by name takes the place of one of a type that is not read, unless existing values
// are kept.
void SetValues(std::span<const RegistryValue> values, ExistingValues existing, HiveKey& key) {
  std::vector<RegistryValue>& stored = key.values;
  // Maps folded names to positions, not pointers, because push_back may move the stored values.
  std::unordered_map<std::u16string, size_t> index;
  for (size_t i = 0; i < stored.size(); ++i) index[FoldCase(stored[i].name)] = i;
  for (const RegistryValue& value : values) {
    if (std::holds_alternative<std::monostate>(value.data)) continue;
    // A new name gets the position that push_back is about to fill: with two values stored, that
    // is 2. Under kKeep a name skipped for its unread line stays in the index without a value, but
    // that position is never used, as later values of the same name are skipped too.
    const auto [entry, is_new] = index.try_emplace(FoldCase(value.name), stored.size());
    if (existing == ExistingValues::kKeep && (!is_new || HasUnreadValue(key, entry->first))) {
      continue;
    }
    if (is_new) stored.push_back({value.name, {}});
    // Only the data changes, so a stored value keeps the spelling of its name.
    stored[entry->second].data = value.data;
    const std::u16string& folded_name = entry->first;
    std::erase_if(key.unread_lines, [&](const std::string& line) {
      return FoldCase(ValueNameOfLine(line)) == folded_name;
    });
  }
}

}  // namespace

HRESULT ReadRegistryKey(Hive hive, std::u16string_view path, std::vector<RegistryValue>* values) {
  values->clear();
  HiveContents contents;
  RETURN_IF_FAILED(LoadHive(HiveFolder(hive), hive, &contents));
  HiveKeys& keys = contents.keys;
  const std::u16string folded = FoldCase(path);
  if (const auto key = keys.find(folded); key != keys.end()) {
    *values = std::move(key->second.values);
    return S_OK;
  }
  // A key that only has listed keys below it exists, without values. The backslash keeps siblings
  // out: with only a\bc listed, a\b is not found.
  const std::u16string below = folded + u'\\';
  const auto next = keys.lower_bound(below);
  return next != keys.end() && next->first.starts_with(below) ? S_OK : kFileNotFound;
}

HRESULT WriteRegistryKey(Hive hive, std::u16string_view path, std::span<const RegistryValue> values,
                         ExistingValues existing) {
  RETURN_IF_FAILED(EditHive(hive, [&](HiveKeys& keys) {
    // A key that is already listed keeps the spelling of its path; a new one is listed even if no
    // value is set.
    const auto key = keys.try_emplace(FoldCase(path), HiveKey{.path = std::u16string(path)}).first;
    SetValues(values, existing, key->second);
  }));
  // An unchanged hive gives S_OK here, whereas DeleteRegistryKey passes on S_FALSE.
  return S_OK;
}

HRESULT DeleteRegistryKey(Hive hive, std::u16string_view path) {
  const std::u16string below = FoldCase(path) + u'\\';
  return EditHive(hive, [&](HiveKeys& keys) {
    // With the backslash added to both sides, the key itself matches along with those below it:
    // deleting a\b takes a\b and a\b\c but leaves a\bc.
    std::erase_if(keys, [&](const auto& key) { return (key.first + u'\\').starts_with(below); });
  });
}

}  // namespace verdiq
