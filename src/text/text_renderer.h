// The frame factory's text renderer: formatted text, drawn for a picture and handed back as pixels.
#pragma once

#include <memory>

#include "foundation/crit_section.h"
#include "foundation/xml_node.h"
#include "platform/text_painter.h"
#include "text/text_placement.h"
#include "verdiq/frame_records.h"

inline constexpr IID IID_IQTextRenderer = verdiq::MakeGuid("F2326164-473F-4AD5-A5C2-428FE0C8E03E");

// How frames reach their factory's renderer. Hosts print through IQVFrame::QVPrint.
struct IQTextRenderer : IUnknown {
  static constexpr const IID& kIid = IID_IQTextRenderer;

  // Makes a new canvas of at least this size. Drawing does so by itself when it has to.
  virtual HRESULT InitRenderTarget(int32_t width, int32_t height) = 0;
  // Draws `text` for a picture with the props `target`; a `size` other than 0 replaces the prop
  // "size". `block` gets its own premultiplied copy of what was drawn, and the optional `rect`
  // where that lies in the picture. S_FALSE when nothing was drawn.
  virtual HRESULT DrawBasicText(const Q_VID_PROPS* target, BSTR text, double size,
                                verdiq::TextRect* rect, const verdiq::XMLNodePtr* props,
                                verdiq::Raster* block) = 0;
  // Frees the canvas.
  virtual HRESULT CloseRenderTarget() = 0;
};

namespace verdiq {

// Draws one text at a time. The system's text libraries are not started before the first.
class CD2DTextRenderer : public IQTextRenderer {
 public:
  HRESULT InitRenderTarget(int32_t width, int32_t height) noexcept final;
  HRESULT DrawBasicText(const Q_VID_PROPS* target, BSTR text, double size, TextRect* rect,
                        const XMLNodePtr* props, Raster* block) noexcept final;
  HRESULT CloseRenderTarget() noexcept final;

 private:
  HRESULT StartPainter();
  HRESULT Draw(TextLayout layout, TextPaint paint, TextCanvas canvas, TextRect* rect,
               Raster* block);

  CritSection renderer_lock_;
  std::unique_ptr<TextPainter> painter_;
  // As they were asked for; 0 while there is no canvas.
  int canvas_width_ = 0;
  int canvas_height_ = 0;
  int oversized_prints_ = 0;  // In a row, for which the canvas was far larger than they needed.
};

}  // namespace verdiq
