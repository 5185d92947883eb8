// Finds out in which encoding a document file is stored.
#pragma once

#include <string>
#include <string_view>

namespace verdiq {

// The text of a document, up to its first NUL. UTF-8 and UTF-7 are known by their mark or by the
// declaration, UTF-16 by its mark or its zero bytes. What is left is UTF-8 where it is valid as
// that, else in the ANSI code page.
std::u16string DecodeDocumentBytes(std::string_view bytes);

}  // namespace verdiq
