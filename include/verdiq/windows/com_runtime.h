// COM on Windows is the system's. Include verdiq/com.h rather than this file.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <objbase.h>
#include <oleauto.h>

#include "verdiq/guid_literal.h"

namespace verdiq {

template <class Interface>
const IID& SystemIidOf() noexcept {
  return __uuidof(Interface);
}

}  // namespace verdiq
