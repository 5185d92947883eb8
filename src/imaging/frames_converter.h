// The picture work of a frame conversion: crop, turn, weave, convert and mirror, in that order.
#pragma once

#include <array>
#include <optional>

#include "foundation/band_worker_pool.h"
#include "imaging/convert_options.h"
#include "imaging/convert_state.h"
#include "imaging/described_picture.h"
#include "imaging/rotate_picture.h"

namespace verdiq {

// Whether a picture already shows what the target's props ask for, whatever its rate and rows.
bool IsSamePicture(Q_VID_PROPS source, const Q_VID_PROPS& target);

// Keeps its scratch pictures, tables and workers from call to call. One thread uses it at a time.
class FramesConverter {
 public:
  // Writes every pixel of the target, or fails. A `second` picture, which has the props of the
  // first, gives the other field. E_INVALIDARG for a crop that leaves nothing.
  HRESULT Run(ConstPicture first, std::optional<ConstPicture> second, const Picture& target,
              const ConvertOptions& options);

 private:
  // What one source picture passes through.
  struct Stages {
    PictureScratch cropped;
    PictureScratch turned;
  };

  HRESULT ApplyCropRotate(ConstPicture& picture, const ConvertOptions& options, Stages& stages);
  HRESULT WeaveFrames(ConstPicture& first, const ConstPicture& second, eQInterlace interlace);
  HRESULT ConvertOne(ConstPicture source, Picture target, bool first_field_only, int quality);
  HRESULT ConvertBothFields(const ConstPicture& source, const Picture& target, int quality);

  std::array<Stages, 2> stages_;
  RotateScratch rotate_scratch_;
  PictureScratch woven_;
  ScratchPair matched_lines_;
  PictureScratch mirrored_;
  std::array<FrameConvertState, 2> engines_;  // One for each field.
  BandWorkerPool field_workers_;
};

}  // namespace verdiq
