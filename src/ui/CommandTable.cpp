/*
 * Holds the main window's commands as constant rows and finds a row by its command id. Each row's
 * lambda captures nothing, so it converts to the plain function pointer in run, and the window to
 * act on is passed in at the call. The commands of the Go menu run on the window's Controller; the
 * others call the window itself. Several rows share one handler and differ only in the argument
 * their lambda fixes, as Find Next and Find Previous do with true and false.
 */
#include "ui/CommandTable.h"

#include "ui/MainDlg.h"
#include "ui/dialog/ResourceIds.h"

namespace merovin::ui {
namespace {

// Shortens the Go rows below. It returns a reference to the controller the given window hands out
// at the moment of the call, so the table itself holds no window and no controller.
Controller& C(MainDlg& d) { return d.GetController(); }

// In menu order within each menu.
constexpr CommandEntry kCommands[] = {
    {IDC_BROWSE, "&Browse...", "Ctrl+O", MenuKind::File, false, [](MainDlg& d) { d.OnBrowse(); }},
    {ID_OPEN_FOLDER, "Open Database &Folder...", "Ctrl+Shift+O", MenuKind::File, false,
     [](MainDlg& d) { d.OnOpenFolder(); }},
    {ID_OPEN_IMAGE, "Open &Image...", "", MenuKind::File, false, [](MainDlg& d) { d.OnOpenImage(); }},
    {ID_OPEN_PATH, "Open &Path...", "Ctrl+L", MenuKind::File, false, [](MainDlg& d) { d.OnOpenPath(); }},
    {ID_EXPORT_TABLE, "&Export Table...", "Ctrl+E", MenuKind::File, true, [](MainDlg& d) { d.OnExportTable(false); }},
    {ID_EXPORT_HEADER, "Export &Header List...", "", MenuKind::File, false,
     [](MainDlg& d) { d.OnExportTable(true); }},
    {ID_QUIT, "&Quit", "Ctrl+Q", MenuKind::File, false, [](MainDlg& d) { d.reject(); }},
    {ID_COPY_ROWS, "&Copy Rows", "Ctrl+C", MenuKind::Edit, true, [](MainDlg& d) { d.OnCopyRows(); }},
    {ID_FIND, "&Find...", "Ctrl+F", MenuKind::Edit, true, [](MainDlg& d) { d.OnFind(); }},
    {ID_FIND_NEXT, "Find &Next", "F3", MenuKind::Edit, false, [](MainDlg& d) { d.OnFindNext(true); }},
    {ID_FIND_PREV, "Find &Previous", "Shift+F3", MenuKind::Edit, false, [](MainDlg& d) { d.OnFindNext(false); }},
    {ID_GO_TO, "&Go To Row or Offset...", "Ctrl+G", MenuKind::Edit, true, [](MainDlg& d) { d.OnGoTo(); }},
    {IDC_REFRESH, "Re&fresh", "", MenuKind::View, false, [](MainDlg& d) { d.OnRefresh(); }},
    {ID_FOLLOW, "F&ollow", "F9", MenuKind::View, false, [](MainDlg& d) { d.OnFollow(); }},
    {ID_HEADER_AUTO_WIDTH, "Header &Auto Column Width", "Ctrl+Shift+W", MenuKind::View, false,
     [](MainDlg& d) { d.OnHeaderAutoWidth(); }},
    {ID_HEADER_HIDE, "&Header Hide", "Ctrl+Shift+H", MenuKind::View, false, [](MainDlg& d) { d.OnHeaderHide(); }},
    {ID_CONTENTS_AUTO_WIDTH, "&Contents Auto Column Width", "Ctrl+W", MenuKind::View, false,
     [](MainDlg& d) { d.OnContentsAutoWidth(); }},
    {ID_HEX_PANE, "He&x Pane", "Ctrl+H", MenuKind::View, true, [](MainDlg& d) { d.OnHexPane(); }},
    {ID_BACK, "&Back", "Alt+Left", MenuKind::Go, false, [](MainDlg& d) { C(d).OnBack(); }},
    {ID_FORWARD, "&Forward", "Alt+Right", MenuKind::Go, false, [](MainDlg& d) { C(d).OnForward(); }},
    {ID_PREV_BLOCK, "&Previous Block", "Alt+Up", MenuKind::Go, false, [](MainDlg& d) { C(d).OnPrevBlock(); }},
    {ID_NEXT_BLOCK, "&Next Block", "Alt+Down", MenuKind::Go, false, [](MainDlg& d) { C(d).OnNextBlock(); }},
    {ID_NEXT_BROKEN, "Next B&roken Row", "F8", MenuKind::Go, false, [](MainDlg& d) { C(d).OnNextBrokenRow(); }},
    {ID_PREV_BROKEN, "Previous Br&oken Row", "Shift+F8", MenuKind::Go, false,
     [](MainDlg& d) { C(d).OnPrevBrokenRow(); }},
    {ID_JUMP_SCHEMA, "Jump &Schema", "Ctrl+1", MenuKind::Go, true, [](MainDlg& d) { C(d).OnJumpSchema(); }},
    {ID_JUMP_LAST_WRITE_BLOCK, "Jump &Last Write Block", "Ctrl+2", MenuKind::Go, true,
     [](MainDlg& d) { C(d).OnJumpLastWriteBlock(); }},
    {ID_JUMP_BLOB_INDEX, "Jump Blob &Index", "Ctrl+3", MenuKind::Go, true, [](MainDlg& d) { C(d).OnJumpBlobIndex(); }},
    {ID_JUMP_BLOB_DATA, "Jump Blob &Data", "Ctrl+4", MenuKind::Go, true, [](MainDlg& d) { C(d).OnJumpBlobData(); }},
    {ID_JUMP_BLOB_TIMELINE, "Jump Blob &Timeline", "Ctrl+5", MenuKind::Go, true,
     [](MainDlg& d) { C(d).OnJumpBlobTimeline(); }},
    {ID_CHECK_DATABASE, "&Check Database...", "Ctrl+K", MenuKind::Database, false,
     [](MainDlg& d) { d.OnCheckDatabase(); }},
    {ID_TIMELINE, "&Timeline...", "Ctrl+T", MenuKind::Database, false, [](MainDlg& d) { d.OnTimeline(); }},
    {ID_EXPORT_FOOTAGE, "Export &Footage...", "Ctrl+Shift+X", MenuKind::Database, false,
     [](MainDlg& d) { d.OnExportFootage(MainDlg::ExportScope::Database); }},
    {ID_EXPORT_BLOCK_FOOTAGE, "Export &Block's Footage...", "", MenuKind::Database, false,
     [](MainDlg& d) { d.OnExportFootage(MainDlg::ExportScope::Block); }},
    {ID_EXPORT_CHUNKS, "Export &Selected Chunks...", "", MenuKind::Database, true,
     [](MainDlg& d) { d.OnExportFootage(MainDlg::ExportScope::SelectedChunks); }},
    {ID_CONTAINER_NONE, "Export Container: &None", "", MenuKind::Database, false,
     [](MainDlg& d) { d.OnExportContainer(std::nullopt); }},
    {ID_CONTAINER_MKV, "Export Container: &MKV", "", MenuKind::Database, false,
     [](MainDlg& d) { d.OnExportContainer(footage::ContainerKind::Mkv); }},
    {ID_CONTAINER_MP4, "Export Container: MP&4", "", MenuKind::Database, false,
     [](MainDlg& d) { d.OnExportContainer(footage::ContainerKind::Mp4); }},
    {ID_VERIFY_IMAGE_ON_EXPORT, "&Verify Image Before Export", "", MenuKind::Database, false,
     [](MainDlg& d) { d.OnVerifyImageOnExport(); }},
    {ID_RECOVER_FOOTAGE, "R&ecover Footage...", "", MenuKind::Database, false, [](MainDlg& d) { d.OnRecoverFootage(); }},
    {ID_CLOCK_OFFSET, "Clock &Offset...", "", MenuKind::Database, false, [](MainDlg& d) { d.OnClockOffset(); }},
    {ID_REPORT, "&Report...", "", MenuKind::Database, false, [](MainDlg& d) { d.OnReport(); }},
    {IDM_ABOUTBOX, IDS_ABOUTBOX, "F1", MenuKind::Help, false, [](MainDlg& d) { d.OnSysCommand(IDM_ABOUTBOX); }},
};

}  // namespace

// The span looks at a constant array with static lifetime, so it and pointers to its entries stay
// valid for the whole run. Keys must stay unique across the rows: Qt treats a shortcut that two
// active actions share as ambiguous and triggers neither. Mnemonics need to differ only within a
// menu: in Database, "&Report..." has R, so "R&ecover Footage..." has E, while "Re&fresh" in View
// and "&Find..." in Edit can both use F.
std::span<const CommandEntry> CommandTable() { return kCommands; }

// Searches from the top and returns the first row with this id, so a second row with the same id
// would never be found here. An id without a row gives null, which the caller must test before it
// reads the entry or calls run.
const CommandEntry* CommandEntryOf(int command) {
  // The entry is taken by reference because its address is returned: it has to be the table's own
  // row, as a copy would be gone when the function returns.
  for (const CommandEntry& entry : kCommands)
    if (entry.command == command) return &entry;
  return nullptr;
}

}  // namespace merovin::ui
