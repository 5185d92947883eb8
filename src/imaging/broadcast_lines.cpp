/*
 * Lines up the bottom rows of two pictures when one is marked with a broadcast standard and the
 * other has a nearby height. A taller source loses its top rows; a taller target gets black ones
 * there. In other cases, and for equal heights, `convert` gets both pictures as they are.
 */
#include "imaging/broadcast_lines.h"

#include <algorithm>

#include "pixels/picture_fill.h"

namespace verdiq {
namespace {

// The standard's format must be on `named` alone; `other` qualifies by its height, both limits
// included.
bool PairsWith(const BroadcastLines& standard, const ConstPicture& named,
               const ConstPicture& other) {
  return named.props.eVideoFormat == standard.format &&
         other.props.eVideoFormat != standard.format && other.view.height >= standard.fewest &&
         other.view.height <= standard.most;
}

// Of 486 rows, the last 480 run from 6 up to, but not including, 486.
RECT LastRows(const ConstPictureView& view, int count) {
  return {0, view.height - count, view.width, view.height};
}

}  // namespace

HRESULT MatchBroadcastLines(std::initializer_list<BroadcastLines> standards, ConstPicture source,
                            const Picture& target, ScratchPair& scratch,
                            const ConvertMatched& convert) {
  const bool paired = std::any_of(standards.begin(), standards.end(), [&](const BroadcastLines& s) {
    return PairsWith(s, source, target) || PairsWith(s, target, source);
  });
  if (!paired || source.view.height == target.view.height) return convert(source, target);

  if (source.view.height > target.view.height) {
    const RECT kept = LastRows(source.view, target.view.height);
    const WorkingFormat working = FormatToCut(source.view, kept, HasFields(source));
    RETURN_IF_FAILED(BringToFormat(source.view, working, scratch.source));
    return convert(CutPicture(source, kept), target);
  }
  const RECT written = LastRows(target.view, source.view.height);
  const WorkingFormat working = FormatToCut(target.view, written, HasFields(target));
  return WriteThroughFormat(target.view, working, scratch.target, [&](const PictureView& whole) {
    // With 480 source rows and 486 target rows `written.top` is 6, so rows 0 to 5 turn black and
    // `convert` fills the rest.
    FillImageSolid(CutView(whole, {0, 0, whole.width, written.top}), kBlack);
    return convert(source, CutPicture(Picture{whole, target.props}, written));
  });
}

}  // namespace verdiq
