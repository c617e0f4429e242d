#pragma once
// The main window's state and commands, without a window: the two tables,
// the view kind, the current path and the path box, ShowFile and every
// command. The desktop window and the command line forward to it.
#include <cstdint>
#include <optional>
#include <string>

#include "app/ControllerHost.h"
#include "app/History.h"
#include "app/RowSearch.h"
#include "app/ViewKind.h"
#include "views/Table.h"
#include "views/ViewTarget.h"

namespace merovin {

class Controller {
 public:
  explicit Controller(ControllerHost& host) : host_(host) {}

  ViewKind GetViewKind() const { return viewKind_; }
  const std::string& CurrentPath() const { return currentPath_; }
  const std::string& PathBox() const { return pathBox_; }
  const Table& HeaderList() const { return header_; }
  const Table& ContentsList() const { return contents_; }
  // How the view read the current file (nothing opened when no view ran).
  const ReadOutcome& Outcome() const { return outcome_; }

  // Browse, the drop handler and the navigation commands write the path box;
  // the user cannot type into it.
  void SetPathBox(const std::string& text);

  // Empties both tables, picks the view by the path's extension, lets it fill
  // the tables and makes the path the current path.
  void ShowFile(const std::string& path);

  // Shows the path box's text, whole, however long (Refresh button).
  void OnRefresh();
  // Shows the current path again (the F5 key).
  void OnF5();
  // Reads the current file again where it stands, for a file that changed
  // under it: no new history entry.
  void Reread();
  // Sorts the contents list by a clicked column; only while a schema is shown.
  void OnContentsColumnClick(int column);
  // A double-click on the contents list; row is the row under the pointer or
  // negative when there is none.
  void OnContentsDblClk(int row);

  // Navigation: each builds a path from the current one, writes it into the
  // path box and shows it; when no path can be built it does nothing.
  void OnPrevBlock();
  void OnNextBlock();
  void OnJumpSchema();
  void OnJumpLastWriteBlock();
  void OnJumpBlobIndex();
  void OnJumpBlobData();
  void OnJumpBlobTimeline();

  // The path that a drop of the item shows: a file's own path; for a folder,
  // its database's schema file.
  std::string DropTarget(const std::string& path) const;
  // A dropped file or folder: its target into the path box, then Refresh.
  void OnDropPath(const std::string& path);
  // The folder of the last drop (empty when a file was dropped last): a
  // database's root or Database folder names every type of its tree, which
  // the schema file shown does not.
  const std::string& DroppedFolder() const { return droppedFolder_; }

  // Back and Forward between the files shown, each with the row selected
  // when it was left; nothing at the end of the history.
  void OnBack();
  void OnForward();
  const History& GetHistory() const { return history_; }

  // The row becomes the marked, selected and focused row, scrolled into
  // view; false (and nothing changes) outside the list.
  bool GoToRow(std::int64_t row);
  // The row whose record holds the file offset becomes the marked, selected
  // and focused row; false (and the selection is cleared) when no record
  // holds it (the header, a gap, past the end).
  bool GoToOffset(std::uint64_t offset);
  // Shows the file (into the path box, then shown) with the row at the
  // offset selected and scrolled into view: the road from a finding of a
  // whole-database check to its place.
  bool ShowFileAtOffset(const std::string& path, std::uint64_t offset);
  // Selects the next (previous) row with a matching cell, from the
  // selection mark, wrapping around; false when no row matches. With
  // markFirst the mark's own row is tried first (a text being typed).
  bool FindNext(const std::string& text, bool forward, const FindOptions& options = {}, bool markFirst = false);
  // Selects the next (previous) broken row from the mark, wrapping around.
  void OnNextBrokenRow();
  void OnPrevBrokenRow();

 private:
  void Navigate(const std::string& path);
  void ShowFileKeepingHistory(const std::string& path, bool visit);
  void GoToHistoryEntry(const std::optional<HistoryEntry>& entry);
  void SelectFound(const std::optional<std::size_t>& row);

  ControllerHost& host_;
  ViewKind viewKind_ = ViewKind::None;
  std::string currentPath_;
  std::string pathBox_;
  std::string droppedFolder_;
  Table header_;
  Table contents_;
  ReadOutcome outcome_;
  History history_;
};

// The extension of a path: from the last "." of its last component to the
// end; empty when that component has none.
std::string PathExtension(const std::string& path);
// Letter case of A to Z ignored.
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

}  // namespace merovin
