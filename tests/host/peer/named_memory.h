// Shared memory opened the way any other program would: with the system's calls alone.
#pragma once

#include <cstdint>
#include <string>

// Null when there is none of that name. It stays mapped.
uint8_t* MapNamedMemory(const std::string& name);
