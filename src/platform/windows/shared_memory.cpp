/*
 * Shares memory between processes through named mappings backed by the page file. Create tries
 * proposed ids until a name is new, while Open looks up a given id; both end in Map, which sets
 * the address and size.
 */
#include "platform/shared_memory.h"

#include <windows.h>

#include <cstdio>
#include <utility>

#include "platform/result.h"

namespace verdiq {
namespace {

// Only a privileged process may create a name that every session sees.
constexpr const char* kNamespaces[] = {"Global\\", ""};

// The first handle that `get` finds for the id in any namespace.
template <class Get>
HANDLE InFirstNamespace(uint64_t id, Get get) {
  for (const char* prefix : kNamespaces) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%s", prefix, SharedMemoryName(id).data());
    // Clears any older ERROR_ALREADY_EXISTS, which Create would otherwise take for the outcome of
    // this call.
    SetLastError(ERROR_SUCCESS);
    if (HANDLE mapping = get(name)) return mapping;
  }
  return nullptr;
}

class FileMapping final : public SharedMemory {
 public:
  ~FileMapping() override {
    if (data_) UnmapViewOfFile(data_);
    if (mapping_) CloseHandle(mapping_);
  }

  HRESULT Create(size_t size) override {
    const auto create = [size](const char* name) {
      // The size goes in as two halves: 5 GiB becomes 1 and 0x40000000.
      return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                static_cast<DWORD>(size >> 32), static_cast<DWORD>(size), name);
    };
    for (;;) {
      id_ = ProposeSharedMemoryId();
      mapping_ = InFirstNamespace(id_, create);
      // An existing name yields a handle to that older mapping, so it is closed and another id
      // tried. A null handle goes to Map, which reports the error.
      if (!mapping_ || GetLastError() != ERROR_ALREADY_EXISTS) return Map();
      CloseHandle(std::exchange(mapping_, nullptr));
    }
  }

  HRESULT Open(uint64_t id) override {
    id_ = id;
    mapping_ = InFirstNamespace(
        id, [](const char* name) { return OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name); });
    return Map();
  }

 private:
  HRESULT Map() {
    if (!mapping_) return LastErrorResult(E_UNEXPECTED);
    data_ = static_cast<uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    MEMORY_BASIC_INFORMATION region;
    if (!data_ || !VirtualQuery(data_, &region, sizeof region)) {
      return LastErrorResult(E_UNEXPECTED);
    }
    if (region.State != MEM_COMMIT) return kInvalidData;
    // Counted in whole pages: with 4 KiB pages, a request for 5000 bytes gives 8192.
    size_ = region.RegionSize;
    return S_OK;
  }

  HANDLE mapping_ = nullptr;
};

}  // namespace

std::unique_ptr<SharedMemory> SharedMemory::New() { return std::make_unique<FileMapping>(); }

uint64_t SharedMemory::Room() {
  MEMORYSTATUSEX status = {};
  status.dwLength = sizeof status;
  // A failed query counts as unlimited room.
  return GlobalMemoryStatusEx(&status) ? status.ullAvailPageFile : UINT64_MAX;
}

}  // namespace verdiq
