// The steps of WriteWholeFile that differ between systems.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace verdiq {

// The file that `path` leads to, checked as writable where it exists. S_FALSE for a device, which
// must be written in place.
HRESULT FindFileToReplace(std::u16string_view path, std::u16string* target);

// Gives `draft` the permissions of `target`, if that exists, and then its name.
HRESULT MoveIntoPlace(std::u16string_view draft, std::u16string_view target);

void RemoveFile(std::u16string_view path);

}  // namespace verdiq
