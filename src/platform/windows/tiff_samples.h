// What the first directory of a TIFF file says of its samples, for the files that the system's
// decoder reads wrongly without saying so.
#pragma once

#include <cstdint>
#include <span>

namespace verdiq {

// Whether a big-endian TIFF file holds 16-bit samples. The system's decoder reads them as
// little-endian ones, of grey and of colour with or without alpha, and reports success.
bool HasBigEndianDeepSamples(std::span<const uint8_t> file);

}  // namespace verdiq
