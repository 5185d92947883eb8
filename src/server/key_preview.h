// The frames of a key object, and the preview that it makes of them.
#pragma once

#include "frames/frame_picture.h"
#include "keying/picture_keyer.h"
#include "verdiq/com_ptr.h"
#include "verdiq/frame.h"
#include "verdiq/key_records.h"

namespace verdiq {

// Calls are the owner's to serialise.
class KeyPreview {
 public:
  // A failure leaves the earlier sample.
  HRESULT SetSample(IQFrame& frame);
  bool HasSample() const { return static_cast<bool>(sample_); }
  // The sample as ARGB32, valid until the next is set. kNoFrame without one.
  HRESULT GetSamplePicture(FramePicture* picture) const;

  void SetBackground(ComPtr<IQFrame> background);
  const ComPtr<IQFrame>& Background() const { return background_; }

  // The sample keyed with `key`, over the background when there is one.
  HRESULT RenderKeyPreview(const CHROMA_KEY_RAW& key, IUnknown** preview);

 private:
  HRESULT KeyFrameOnce(const CHROMA_KEY_RAW& key, ComPtr<IQFrame>* keyed, Q_VID_PROPS* props);
  HRESULT FitBackground(const Q_VID_PROPS& size);

  ComPtr<IQFrame> sample_;
  ComPtr<IQFrame> background_;
  ComPtr<IQFrame> fitted_background_;  // At the size of the last preview.
  KeyScratch scratch_;
};

}  // namespace verdiq
