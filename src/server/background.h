// The picture that a key object shows its previews over.
#pragma once

#include <string_view>

#include "verdiq/com_ptr.h"
#include "verdiq/frame.h"

namespace verdiq {

// `text` is an image file (it has an extension), "checker" or a colour. The last two take the size
// of the frame `like`, or 1920 x 1080 without one or when its picture is not all there.
HRESULT MakeBackgroundFrame(std::u16string_view text, IQFrame* like, ComPtr<IQFrame>* background);

}  // namespace verdiq
