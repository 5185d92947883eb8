#include "imaging/broadcast_lines.h"

#include "pixels/picture_fill.h"

namespace verdiq {
namespace {

template <class Byte>
void DropTopRows(BasicPicture<Byte>& picture, int rows) {
  picture = CutPicture(picture, {0, rows, picture.view.width, picture.view.height});
}

}  // namespace

void MatchBroadcastLines(const BroadcastLines& standard, ConstPicture& source, Picture& target) {
  const auto pairs_with = [&](const ConstPicture& named, const ConstPicture& other) {
    return named.props.eVideoFormat == standard.format &&
           other.props.eVideoFormat != standard.format && other.view.height >= standard.fewest &&
           other.view.height <= standard.most;
  };
  if (!pairs_with(source, target) && !pairs_with(target, source)) return;

  const int surplus = target.view.height - source.view.height;
  if (surplus < 0) DropTopRows(source, -surplus);
  if (surplus > 0) {
    FillImageSolid(CutView(target.view, {0, 0, target.view.width, surplus}), kBlack);
    DropTopRows(target, surplus);
  }
}

}  // namespace verdiq
