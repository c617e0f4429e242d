#pragma once
// How anchored controls follow a dialog's size: integer arithmetic on
// rectangles, free of any toolkit, so that it can be tested on its own.
#include <cstdint>
#include <vector>

namespace merovin::ui {

// Edges of a rectangle; right and bottom lie just outside it.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  std::int32_t Width() const { return right - left; }
  std::int32_t Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

// How one axis of a control follows the window.
enum AnchorKind : std::int32_t {
  Fixed = 0,         // both edges stay
  Stretch = 1,       // the near edge stays, the far edge follows the growth
  Move = 2,          // both edges follow the growth
  Proportional = 3,  // the near edge sits at size x r / (r + 1), the extent stays
};

struct AnchorEntry {
  std::int32_t nCtrlId = 0;
  AnchorKind nAnchorH = Fixed;
  AnchorKind nAnchorV = Fixed;
  Rect rcCtrl;  // in the dialog's client coordinates, as last placed
  bool bExcludeFromErase = false;  // leave the control out of the background erase
  double dRatioH = 0.0;
  double dRatioV = 0.0;
};

// One pending move of a layout: the control and its new rectangle.
struct ControlMove {
  std::int32_t nCtrlId = 0;
  Rect rect;
};

// The rectangle of an entry after the window changed its size by (dW, dH) to
// the size (W, H).
Rect AnchoredRect(const AnchorEntry& entry, int dW, int dH, int W, int H);

// The anchored controls of one dialog, in the order of registration.
class AnchorList {
 public:
  // Appends a copy; an entry of the same control is not looked for.
  void Add(const AnchorEntry& entry) { entries_.push_back(entry); }
  // Removes the first entry of the control; the others keep their order.
  void Remove(std::int32_t ctrlId);
  const std::vector<AnchorEntry>& Entries() const { return entries_; }

  // Lays out every entry for a window that went from the size lastW x lastH
  // to W x H: returns the moves of the controls whose rectangle changed and
  // stores their new rectangles. Each layout adds only the differences.
  std::vector<ControlMove> Layout(int lastW, int lastH, int W, int H);

 private:
  std::vector<AnchorEntry> entries_;
};

}  // namespace merovin::ui
