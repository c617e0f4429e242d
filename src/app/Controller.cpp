/*
 * Turns a path into two filled tables: its ending picks an entry of the view table, whose function
 * fills header and contents and leaves an outcome. Refreshing, F5, rereading, navigating and
 * dropping all end in ShowFileKeepingHistory and differ in where the path comes from and whether
 * the history records a visit. The host is told before the tables are cleared and again once they
 * are filled. Sorting and double clicks then depend on the view kind set there.
 */
#include "app/Controller.h"

#include <utility>

#include "app/ViewDispatch.h"
#include "base/FileIo.h"
#include "base/Separator.h"
#include "views/SchemaView.h"

namespace merovin {

const char* ViewKindName(ViewKind kind) {
  switch (kind) {
    case ViewKind::None: return "None";
    case ViewKind::Schema: return "Schema";
    case ViewKind::LastWriteBlock: return "LastWriteBlock";
    case ViewKind::BlobIndex: return "BlobIndex";
    case ViewKind::BlobData: return "BlobData";
    case ViewKind::BlobTimeline: return "BlobTimeline";
  }
  return "None";
}

std::string PathExtension(const std::string& path) {
  const std::size_t sep = path.find_last_of(kPathSeparators);
  const std::size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  const std::size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder: "a.b/c" has no extension, while
  // "b/x.tar.gz" gives ".gz", dot included.
  if (dot == std::string::npos || dot < nameStart) return {};
  return path.substr(dot);
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // Only ASCII letters are folded, whatever the locale; other bytes, such as those of UTF-8 text,
  // have to match exactly.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

void Controller::SetPathBox(const std::string& text) {
  pathBox_ = text;
  host_.PathBoxChanged(pathBox_);
}

namespace {

// A view's messages wait until every row is in place and the window has
// shown them: a message box over the previous file's rows, or over empty
// tables, would speak of rows the user cannot see.
struct HeldMessages : MessageSink {
  void ShowMessage(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

}  // namespace

void Controller::ShowFile(const std::string& path) { ShowFileKeepingHistory(path, true); }

void Controller::ShowFileKeepingHistory(const std::string& path, bool visit) {
  // The selection is saved first, while the old rows are still in place and the history has not
  // yet moved on to the new path.
  history_.SetRow(host_.SelectionMark());
  HeldMessages held;
  host_.TablesAboutToChange();
  header_.Clear();
  contents_.Clear();
  // Reset before the search, so a path that matches no view ends with empty tables and kind None,
  // not with the previous file's state.
  viewKind_ = ViewKind::None;
  outcome_ = {};
  const std::optional<kinds::FileKind> file = kinds::KindOfEnding(PathExtension(path));
  for (const ViewEntry& view : ViewTable()) {
    if (file == view.file) {
      ViewTarget target{header_, contents_, held};
      view.show(path, target);
      viewKind_ = view.kind;
      outcome_ = std::move(target.outcome);
      break;
    }
  }
  currentPath_ = path;
  if (visit) history_.Visit(path);
  host_.TablesChanged();
  for (const std::string& text : held.texts) host_.ShowMessage(text);
}

void Controller::OnRefresh() { ShowFile(pathBox_); }

void Controller::OnF5() { ShowFile(currentPath_); }

void Controller::Reread() { ShowFileKeepingHistory(currentPath_, false); }

void Controller::OnContentsColumnClick(int column) {
  if (viewKind_ != ViewKind::Schema) return;
  auto moved = contents_.SortRecords(
      [column](const std::uint8_t* a, const std::uint8_t* b) { return CompareSchemaBlocks(a, b, column); });
  host_.RowsReordered(moved);
}

void Controller::OnContentsDblClk(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= contents_.RowCount()) return;
  if (viewKind_ == ViewKind::Schema || viewKind_ == ViewKind::LastWriteBlock) OnJumpBlobIndex();
}

void Controller::Navigate(const std::string& path) {
  SetPathBox(path);
  ShowFile(path);
}

void Controller::OnDropPath(const std::string& path) {
  // Written on every drop, so dropping a file clears the folder remembered from an earlier one.
  droppedFolder_ = Tovi::FileSys::IsExistFolder(path) ? path : std::string();
  SetPathBox(DropTarget(path));
  OnRefresh();
}

}  // namespace merovin
