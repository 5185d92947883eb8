/*
 * Tries the mapping's name in the global namespace, then in the session's own, and maps its whole
 * length.
 */
#include "../named_memory.h"

#include <windows.h>

uint8_t* MapNamedMemory(const std::string& name) {
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, ("Global\\" + name).c_str());
  if (!mapping) mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
  return static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
}
