#pragma once
// Every command of the main window in one table: its id, its menu text, its
// keys, the menu it stands in and what it runs. The toolbar, the menus, the
// shortcuts and the context menu of a row all come from it; a new window's
// command is one more row: its menu is the MenuKind in that row, and both
// the menu bar and the Menu button's menu show it there.
#include <span>

namespace merovin::ui {

class MainDlg;

enum class MenuKind { None, File, Edit, View, Go, Database, Help };

struct CommandEntry {
  int command;
  const char* menuText;  // with its mnemonic
  const char* keys;      // QKeySequence text; several separated by "; "; "" for none
  MenuKind menu;
  bool inRowMenu;  // offered by the context menu of a contents row
  void (*run)(MainDlg&);
};

std::span<const CommandEntry> CommandTable();
const CommandEntry* CommandEntryOf(int command);

}  // namespace merovin::ui
