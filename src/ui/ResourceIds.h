#pragma once
// Ids of the main dialog's controls and commands, and the program's texts
// that stand outside the dialog templates.

namespace merovin::ui {

// Controls of the main dialog.
constexpr int IDC_PATH = 1103;
constexpr int IDC_BROWSE = 1104;
constexpr int IDC_CONTENTS_LIST = 1105;
constexpr int IDC_REFRESH = 1106;
constexpr int IDC_HEADER_LIST = 1107;

// Toolbar commands (IDC_REFRESH is one too).
constexpr int ID_NEXT_BLOCK = 1108;
constexpr int ID_PREV_BLOCK = 1109;
constexpr int ID_CONTENTS_AUTO_WIDTH = 1111;
constexpr int ID_HEADER_HIDE = 1112;
constexpr int ID_HEADER_AUTO_WIDTH = 1113;
constexpr int ID_JUMP_SCHEMA = 1114;
constexpr int ID_JUMP_LAST_WRITE_BLOCK = 1115;
constexpr int ID_JUMP_BLOB_INDEX = 1116;
constexpr int ID_JUMP_BLOB_DATA = 1117;
constexpr int ID_JUMP_BLOB_TIMELINE = 1118;

// The About entry of the window's menu.
constexpr int IDM_ABOUTBOX = 16;
constexpr const char* IDS_ABOUTBOX = "&About Merovin...";

// Resources.
constexpr const char* kToolbarBitmap = ":/res/toolbar.bmp";  // IDB_TOOLBAR
constexpr int kToolbarImageWidth = 16;
constexpr int kToolbarImageHeight = 15;

}  // namespace merovin::ui
