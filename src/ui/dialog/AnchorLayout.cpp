/*
 * Computes new rectangles for anchored controls, one axis at a time. Layout turns the two window
 * sizes into a growth, Follow applies it to each pair of edges, and the result is stored as the
 * starting point of the next layout.
 */
#include "ui/dialog/AnchorLayout.h"

#include <algorithm>

namespace merovin::ui {
namespace {

// One axis: near and far edge, the growth d and the new size of the window.
void Follow(AnchorKind kind, std::int32_t& nearEdge, std::int32_t& farEdge, int d, int size, double ratio) {
  switch (kind) {
    case Stretch:
      farEdge += d;
      break;
    case Move:
      nearEdge += d;
      farEdge += d;
      break;
    // The growth is ignored here: a control 50 wide with ratio 2 in a window of 300 goes to 300 x
    // 2 / 3 = 200 and ends at 250.
    case Proportional: {
      const std::int32_t extent = farEdge - nearEdge;
      nearEdge = static_cast<std::int32_t>(size * ratio / (ratio + 1.0));
      farEdge = nearEdge + extent;
      break;
    }
    case Fixed:
    default:
      break;
  }
}

}  // namespace

Rect AnchoredRect(const AnchorEntry& entry, int dW, int dH, int W, int H) {
  Rect r = entry.rcCtrl;
  Follow(entry.nAnchorH, r.left, r.right, dW, W, entry.dRatioH);
  Follow(entry.nAnchorV, r.top, r.bottom, dH, H, entry.dRatioV);
  return r;
}

void AnchorList::Remove(std::int32_t ctrlId) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [ctrlId](const AnchorEntry& e) { return e.nCtrlId == ctrlId; });
  if (it != entries_.end()) entries_.erase(it);
}

std::vector<ControlMove> AnchorList::Layout(int lastW, int lastH, int W, int H) {
  std::vector<ControlMove> moves;
  const int dW = W - lastW;
  const int dH = H - lastH;
  for (AnchorEntry& entry : entries_) {
    const Rect r = AnchoredRect(entry, dW, dH, W, H);
    if (r == entry.rcCtrl) continue;
    moves.push_back({entry.nCtrlId, r});
    // The next call adds its growth to this rectangle, so it must match what was returned.
    entry.rcCtrl = r;
  }
  return moves;
}

}  // namespace merovin::ui
