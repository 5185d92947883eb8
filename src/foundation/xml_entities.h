// The entities of XML text. Attribute values have none: they are stored as they stand.
#pragma once

#include <string>
#include <string_view>

namespace verdiq {

// Resolves entities and turns line breaks and tabs into blanks. An "&" that starts no entity is
// dropped. Text of blanks alone gives nothing, unless one of them was written "&nbsp;".
std::u16string DecodeXmlEntities(std::u16string_view text);

// Replaces "<", ">" and "&".
std::u16string EncodeXmlEntities(std::u16string_view text);

}  // namespace verdiq
