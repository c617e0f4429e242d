// The main dialog's toolbar buttons and the anchors of its controls.
#include <QAction>
#include <QString>
#include <iterator>

#include "ui/MainDlg.h"
#include "ui/dialog/ResourceIds.h"

namespace merovin::ui {
namespace {

// Images of the toolbar strip.
enum Image { kCheckMark = 0, kRefreshSign = 1, kArrowLeft = 2, kArrowRight = 3, kDocument = 4 };

struct ToolbarButtonEntry {
  int image;
  int command;  // 0 for a separator
  bool showLabel;
  const char* text;
};

constexpr ToolbarButtonEntry kSeparator{kCheckMark, 0, false, ""};

// From left to right.
constexpr ToolbarButtonEntry kToolbarButtons[] = {
    {kCheckMark, ID_HEADER_AUTO_WIDTH, false, "Header Auto Column Width"},
    {kCheckMark, ID_HEADER_HIDE, false, "Header Hide"},
    kSeparator,
    {kCheckMark, ID_CONTENTS_AUTO_WIDTH, false, "Contents Auto Column Width"},
    kSeparator,
    {kRefreshSign, IDC_REFRESH, false, "Refresh (F5)"},
    kSeparator,
    {kArrowLeft, ID_PREV_BLOCK, false, "Previous Block"},
    {kArrowRight, ID_NEXT_BLOCK, false, "Next Block"},
    kSeparator,
    {kDocument, ID_JUMP_SCHEMA, true, "Jump Schema"},
    {kDocument, ID_JUMP_LAST_WRITE_BLOCK, true, "Jump Last Write Block"},
    kSeparator,
    {kDocument, ID_JUMP_BLOB_INDEX, true, "Jump Blob Index"},
    {kDocument, ID_JUMP_BLOB_DATA, true, "Jump Blob Data"},
    {kDocument, ID_JUMP_BLOB_TIMELINE, true, "Jump Blob Timeline"},
};
static_assert(std::size(kToolbarButtons) == 16);

// In the order of registration.
constexpr AnchorRow kAnchors[] = {
    {CDlgToolBar::kToolBarId, Stretch, Fixed, true},
    {IDC_PATH, Stretch, Fixed, true},
    {IDC_BROWSE, Move, Fixed, false},
    {IDC_REFRESH, Move, Fixed, false},
    {IDC_HEADER_LIST, Fixed, Fixed, true},
    {IDC_CONTENTS_LIST, Stretch, Stretch, true},
};

// The controls added around the template's: the extra bar at the right end
// of the toolbar's row, the status bar along the bottom beside the grip.
constexpr AnchorRow kExtraAnchors[] = {
    {IDC_EXTRA_BAR, Move, Fixed, true},
    {IDC_MENU_BAR, Stretch, Fixed, true},
    {IDC_STATUS_BAR, Stretch, Move, true},
};

}  // namespace

void MainDlg::CreateToolBar() {
  for (const ToolbarButtonEntry& entry : kToolbarButtons) {
    if (entry.command == 0)
      toolBar_->addSeparator();
    else
      toolBar_->AddButton(entry.image, entry.command, QString::fromLatin1(entry.text), entry.showLabel);
  }
}

void MainDlg::RegisterAnchors(std::span<const AnchorRow> rows) {
  for (const AnchorRow& row : rows)
    if (QWidget* control = GetDlgItem(row.ctrlId))
      AddAnchor({row.ctrlId, row.horizontal, row.vertical, ClientRectOf(control), row.excludeFromErase, 0.0, 0.0});
}

void MainDlg::RegisterAnchors() { RegisterAnchors(kAnchors); }

void MainDlg::RegisterExtraAnchors() { RegisterAnchors(kExtraAnchors); }

}  // namespace merovin::ui
