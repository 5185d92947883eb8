// What the text renderers of the Windows painter share: each draws one layout on one Direct2D
// target, reports that target's transform and resolution, and draws inline objects through itself.
#pragma once

#include <d2d1.h>
#include <dwrite.h>

#include "platform/com_object.h"

namespace verdiq {

class TargetTextRenderer : public ComObject<IDWriteTextRenderer> {
 public:
  explicit TargetTextRenderer(ID2D1RenderTarget* target) : target_(target) {}

  HRESULT GetCurrentTransform(void*, DWRITE_MATRIX* transform) noexcept override {
    static_assert(sizeof(DWRITE_MATRIX) == sizeof(D2D1_MATRIX_3X2_F));
    target_->GetTransform(reinterpret_cast<D2D1_MATRIX_3X2_F*>(transform));
    return S_OK;
  }

  HRESULT GetPixelsPerDip(void*, FLOAT* pixels_per_dip) noexcept override {
    float dpi_x = 0;
    float dpi_y = 0;
    target_->GetDpi(&dpi_x, &dpi_y);
    *pixels_per_dip = dpi_x / USER_DEFAULT_SCREEN_DPI;
    return S_OK;
  }

  HRESULT DrawInlineObject(void* context, FLOAT x, FLOAT y, IDWriteInlineObject* object,
                           BOOL sideways, BOOL right_to_left, IUnknown* effect) noexcept override {
    if (!object) return E_FAIL;
    return object->Draw(context, this, x, y, sideways, right_to_left, effect);
  }

 protected:
  void* FindInterface(REFIID iid) noexcept override { return Match<IDWriteTextRenderer>(iid); }

  ComPtr<ID2D1RenderTarget> target_;
};

}  // namespace verdiq
