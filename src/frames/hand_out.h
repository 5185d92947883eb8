// For the many methods that are another method with the result asked for another interface.
#pragma once

#include "platform/result.h"
#include "verdiq/com_ptr.h"

namespace verdiq {

// Lets `make` fill in a `Made*`, and hands that out as an `Out`. After a failure `*out` is null.
template <class Made, class Out, class Make>
HRESULT HandOutAs(Out** out, Make&& make) noexcept {
  if (!out) return E_POINTER;
  *out = nullptr;
  ComPtr<Made> made;
  RETURN_IF_FAILED(TranslateExceptions([&] { return make(made.Put()); }));
  return QueryInto(made, out);
}

}  // namespace verdiq
