#include "platform/activation_context.h"

#include "verdiq/results.h"

namespace verdiq {

ActCtxScope::~ActCtxScope() = default;

HRESULT ActCtxScope::Activate(const char16_t*) { return kFileNotFound; }

}  // namespace verdiq
