// The window's actions from the command table: shortcuts, the command menu
// behind the extra bar's menu button, the context menu of a row, and the
// shortcut in each toolbar button's tooltip.
#include <QAction>
#include <QHelpEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <iterator>

#include "base/FileIo.h"
#include "ui/CommandTable.h"
#include "ui/dialog/DlgToolBar.h"
#include "ui/LocalPaths.h"
#include "ui/MainDlg.h"
#include "ui/dialog/ResourceIds.h"

namespace merovin::ui {
namespace {

const char* const kRecentFilesKey = "recentFiles";
constexpr int kRecentFilesKept = 10;

struct MenuName {
  MenuKind kind;
  const char* title;     // in the Menu button's menu
  const char* barTitle;  // in the menu bar, whose Alt keys the dialog's buttons share
};

// Alt+F belongs to Refresh and Alt+R to Browse: the bar's File takes Alt+I.
constexpr MenuName kMenus[] = {
    {MenuKind::File, "&File", "F&ile"},         {MenuKind::Edit, "&Edit", "&Edit"},
    {MenuKind::View, "&View", "&View"},         {MenuKind::Go, "&Go", "&Go"},
    {MenuKind::Database, "&Database", "&Database"}, {MenuKind::Help, "&Help", "&Help"},
};

QList<QKeySequence> KeysOf(const CommandEntry& entry) {
  QList<QKeySequence> keys;
  for (const QString& text : QString::fromLatin1(entry.keys).split(QStringLiteral("; "), Qt::SkipEmptyParts))
    keys.push_back(QKeySequence(text));
  return keys;
}

// A toolbar button's tooltip names its keys too; the button's own tooltip
// text stays the command's text.
class ShortcutTooltips : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button || !button->defaultAction()) return false;
    const QAction* action = button->defaultAction();
    const CommandEntry* entry = CommandEntryOf(action->property("merovinCommand").toInt());
    if (!entry || !*entry->keys) return false;
    const QString keys = QKeySequence(QString::fromLatin1(entry->keys)).toString(QKeySequence::NativeText);
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                       QStringLiteral("%1 (%2)").arg(button->toolTip(), keys), button);
    return true;
  }
};

}  // namespace

void MainDlg::CreateActions() {
  for (const CommandEntry& entry : CommandTable()) {
    auto* action = new QAction(QString::fromLatin1(entry.menuText), this);
    action->setShortcuts(KeysOf(entry));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setProperty("merovinCommand", entry.command);
    if (entry.command == ID_HEADER_HIDE || entry.command == ID_HEX_PANE || entry.command == ID_FOLLOW)
      action->setCheckable(true);
    MarkEvidenceAction(*action, entry.command);
    const int command = entry.command;
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    addAction(action);
    actions_.push_back(action);
  }

  // The Menu button's menu and the menu bar hold the same actions.
  auto fill = [this](QMenu* menu, MenuKind kind) {
    for (const CommandEntry& entry : CommandTable())
      if (entry.menu == kind) menu->addAction(ActionOf(entry.command));
    if (kind == MenuKind::File) {
      QMenu* recent = new QMenu(QStringLiteral("&Recent Files"), menu);
      menu->insertMenu(ActionOf(ID_EXPORT_TABLE), recent);
      connect(recent, &QMenu::aboutToShow, this, [this, recent] { RebuildRecentMenu(recent); });
    }
  };
  commandMenu_ = new QMenu(this);
  for (const MenuName& name : kMenus) fill(commandMenu_->addMenu(QString::fromLatin1(name.title)), name.kind);
  const QList<QAction*> barMenus = menuBar_->actions();
  for (std::size_t i = 0; i < std::size(kMenus); ++i) {
    QMenu* menu = barMenus.at(static_cast<qsizetype>(i))->menu();
    fill(menu, kMenus[i].kind);
    connect(menu, &QMenu::aboutToShow, this, &MainDlg::UpdateActionStates);
  }
  // Checked and enabled states as the menu opens; UpdateActionStates keeps
  // them after each command and change of the tables too, since a disabled
  // action's shortcut does nothing.
  connect(commandMenu_, &QMenu::aboutToShow, this, &MainDlg::UpdateActionStates);

  auto* tooltips = new ShortcutTooltips(this);
  for (QAction* action : toolBar_->actions())
    if (QWidget* button = toolBar_->widgetForAction(action)) button->installEventFilter(tooltips);
}

void MainDlg::CreateMenuBar() {
  // In the window on every desktop, never a global menu: the controls below
  // it count on its height.
  menuBar_ = new QMenuBar(this);
  menuBar_->setNativeMenuBar(false);
  SetCtrlId(menuBar_, IDC_MENU_BAR);
  for (const MenuName& name : kMenus) menuBar_->addMenu(QString::fromLatin1(name.barTitle));
  PlaceBarAtTop(this, menuBar_, menuBar_->sizeHint().height());
}

void MainDlg::CreateExtraBar() {
  auto* bar = new CDlgToolBar(this);
  SetCtrlId(bar, IDC_EXTRA_BAR);
  bar->SetImageStrip(QString::fromLatin1(kToolbarBitmap), kToolbarImageWidth, kToolbarImageHeight, true);
  bar->LoadToolbarImages();
  bar->AddButton(style()->standardIcon(QStyle::SP_ArrowBack), ID_BACK, QStringLiteral("Back"), false);
  bar->AddButton(style()->standardIcon(QStyle::SP_ArrowForward), ID_FORWARD, QStringLiteral("Forward"), false);
  bar->AddButton(QIcon(), ID_HEX_PANE, QStringLiteral("Hex"), true);
  bar->AddButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), ID_CHECK_DATABASE, QStringLiteral("Check"), true);
  bar->AddButton(QIcon(), ID_TIMELINE, QStringLiteral("Timeline"), true);
  auto* menuButton = new QToolButton(bar);
  menuButton->setText(QStringLiteral("Menu"));
  menuButton->setToolTip(QStringLiteral("Every command, with its keys"));
  menuButton->setMenu(commandMenu_);
  menuButton->setPopupMode(QToolButton::InstantPopup);
  bar->addWidget(menuButton);
  // The right end of the toolbar's row; the toolbar gives up that room.
  const int barWidth = bar->sizeHint().width();
  const QRect row = toolBar_->geometry();
  bar->setGeometry(row.right() + 1 - barWidth, row.top(), barWidth, row.height());
  toolBar_->resize(row.width() - barWidth, row.height());
  auto* tooltips = new ShortcutTooltips(this);
  for (QAction* action : bar->actions())
    if (QWidget* button = bar->widgetForAction(action)) button->installEventFilter(tooltips);
  extraBar_ = bar;
}

void MainDlg::UpdateActionStates() {
  for (QAction* action : actions_) {
    CmdUI ui;
    if (!OnUpdateCommand(action->property("merovinCommand").toInt(), ui)) continue;
    if (ui.enabled) action->setEnabled(*ui.enabled);
    if (ui.checked) action->setChecked(*ui.checked);
  }
}

QAction* MainDlg::ActionOf(int command) const {
  for (QAction* action : actions_)
    if (action->property("merovinCommand").toInt() == command) return action;
  return nullptr;
}

QMenu* MainDlg::CreateRowMenu(QWidget* parent) {
  UpdateActionStates();
  auto* menu = new QMenu(parent);
  for (const CommandEntry& entry : CommandTable())
    if (entry.inRowMenu) menu->addAction(ActionOf(entry.command));
  return menu;
}

std::vector<std::string> MainDlg::RecentFiles() const {
  std::vector<std::string> files;
  if (!settings_) return files;
  for (const QString& file : settings_->value(kRecentFilesKey).toStringList()) files.push_back(LocalPath(file));
  return files;
}

void MainDlg::RememberRecentFile(const std::string& path) {
  if (!settings_ || path.empty()) return;
  QStringList files = settings_->value(kRecentFilesKey).toStringList();
  const QString file = QString::fromStdString(path);
  files.removeAll(file);
  files.prepend(file);
  while (files.size() > kRecentFilesKept) files.removeLast();
  settings_->setValue(kRecentFilesKey, files);
}

void MainDlg::OpenPath(const std::string& path) {
  // A folder given at start, dropped or chosen again from Recent Files goes
  // as Open Database Folder takes it, so the root above a Database folder
  // shows its database too.
  if (Tovi::FileSys::IsExistFolder(path)) return OpenFolder(path);
  RememberRecentFile(path);
  controller_.OnDropPath(path);
}

void MainDlg::ClearRecentFiles() {
  if (settings_) settings_->remove(kRecentFilesKey);
}

void MainDlg::RebuildRecentMenu(QMenu* menu) {
  menu->clear();
  for (const std::string& file : RecentFiles())
    menu->addAction(QString::fromStdString(file), this, [this, file] { OpenPath(file); });
  if (menu->isEmpty()) {
    menu->addAction(QStringLiteral("(none)"))->setEnabled(false);
    return;
  }
  menu->addSeparator();
  menu->addAction(QStringLiteral("&Clear Recent Files"), this, &MainDlg::ClearRecentFiles);
}

}  // namespace merovin::ui
