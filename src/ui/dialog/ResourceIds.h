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

// Controls and commands added around the dialog's own: the status bar, the
// hex pane, the splitter between the lists, and the commands of the menus.
constexpr int IDC_STATUS_BAR = 1200;
constexpr int IDC_HEX_PANE = 1201;
constexpr int IDC_LIST_SPLITTER = 1202;
constexpr int IDC_EXTRA_BAR = 1203;
constexpr int IDC_MENU_BAR = 1204;
constexpr int IDC_FIND_BAR = 1205;
constexpr int ID_BACK = 1210;
constexpr int ID_FORWARD = 1211;
constexpr int ID_HEX_PANE = 1212;
constexpr int ID_FIND = 1213;
constexpr int ID_FIND_NEXT = 1214;
constexpr int ID_FIND_PREV = 1215;
constexpr int ID_GO_TO = 1216;
constexpr int ID_NEXT_BROKEN = 1217;
constexpr int ID_PREV_BROKEN = 1218;
constexpr int ID_COPY_ROWS = 1219;
constexpr int ID_EXPORT_TABLE = 1220;
constexpr int ID_EXPORT_HEADER = 1221;
constexpr int ID_OPEN_FOLDER = 1222;
constexpr int ID_QUIT = 1223;
constexpr int ID_CHECK_DATABASE = 1224;
constexpr int ID_EXPORT_FOOTAGE = 1225;
constexpr int ID_EXPORT_BLOCK_FOOTAGE = 1226;
constexpr int ID_EXPORT_CHUNKS = 1227;
constexpr int ID_TIMELINE = 1228;
constexpr int ID_OPEN_IMAGE = 1229;
constexpr int ID_CLOCK_OFFSET = 1230;
constexpr int ID_CONTAINER_NONE = 1231;
constexpr int ID_CONTAINER_MKV = 1232;
constexpr int ID_CONTAINER_MP4 = 1233;
constexpr int ID_VERIFY_IMAGE_ON_EXPORT = 1234;
constexpr int ID_REPORT = 1235;
constexpr int ID_RECOVER_FOOTAGE = 1236;
constexpr int ID_FOLLOW = 1237;
constexpr int ID_OPEN_PATH = 1238;

// The About entry of the window's menu.
constexpr int IDM_ABOUTBOX = 16;
constexpr const char* IDS_ABOUTBOX = "&About Merovin...";

// Resources.
constexpr const char* kToolbarBitmap = ":/res/toolbar.bmp";  // IDB_TOOLBAR
constexpr int kToolbarImageWidth = 16;
constexpr int kToolbarImageHeight = 15;

}  // namespace merovin::ui
