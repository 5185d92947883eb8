// Access to memory that a caller handed in and that may not be there. The kernel is asked; no
// signal handler is installed and nothing jumps out of a fault.
#pragma once

#include <cstddef>

namespace verdiq {

// Copies from or to a caller's memory; false, with `target` partly written, when a range is not
// accessible. It costs more than a plain copy, so it is not for our own buffers.
bool GuardedCopy(void* target, const void* source, size_t size) noexcept;

// Whether every byte of a range can be accessed now. Cheap: it looks at pages, not bytes.
bool IsReadable(const void* start, size_t size) noexcept;
bool IsWritable(void* start, size_t size) noexcept;

}  // namespace verdiq
