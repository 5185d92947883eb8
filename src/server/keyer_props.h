// The names of the keyer's properties. A key object starts with a copy of them.
#pragma once

#include <string_view>

namespace verdiq {

inline constexpr std::u16string_view kBackground = u"background";
inline constexpr std::u16string_view kDetectType = u"detect.type";
inline constexpr std::u16string_view kDetectBlocks = u"detect.blocks";
inline constexpr std::u16string_view kDetectThreshold = u"detect.threshold";
inline constexpr std::u16string_view kDetectKeyDiff = u"detect.key_diff";
inline constexpr std::u16string_view kDetectMaxKeys = u"detect.max_keys";
inline constexpr std::u16string_view kOutputThread = u"output.thread";
inline constexpr std::u16string_view kProcessThreads = u"process.threads";
inline constexpr std::u16string_view kKeyingBorders = u"keying.borders";

}  // namespace verdiq
