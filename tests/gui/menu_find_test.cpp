// The menu bar built from the command table, with the usual keys and Alt
// keys of its own; the find bar under the tables.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <map>
#include <set>

#include "ActiveWindow.h"
#include "GuiTest.h"
#include "support/SchemaFixtures.h"
#include "support/TempDir.h"
#include "ui/CommandTable.h"
#include "ui/FindBar.h"
#include "ui/dialog/ReportListView.h"
#include "ui/dialog/ResourceIds.h"

namespace merovin::test {
namespace {

// Block ids show the low half first: 00010001, 00010002, 00030001.
std::string WriteSchema(const TempDir& dir) {
  return dir.Write("Database.scm", SchemaSpec::WithBlockIds({0x00010001, 0x00020001, 0x00010003}).Bytes());
}

int Mark(const ui::MainDlg& dlg) { return dlg.ContentsList()->SelectionMark(); }

class MenuFindTest : public QObject {
  Q_OBJECT
 private slots:
  void TheMenuBarHoldsTheCommandTableWithItsKeys() {
    TempDir dir;
    const std::string schema = WriteSchema(dir);
    TestDlg dlg;
    ShowActive(dlg);
    QMenuBar* bar = dlg.MenuBar();
    QVERIFY(bar && bar->isVisible());
    // Right under the toolbar, above the path box, across the window, also
    // after a resize.
    QCOMPARE(bar->geometry().top(), dlg.ToolBar()->geometry().bottom() + 1);
    QVERIFY(bar->geometry().bottom() < dlg.PathBox()->geometry().top());
    QCOMPARE(bar->width(), dlg.width());
    dlg.resize(dlg.width() + 80, dlg.height());
    QCOMPARE(bar->width(), dlg.width());

    QStringList titles;
    for (QAction* menu : bar->actions()) titles << menu->text();
    QCOMPARE(titles, (QStringList{"F&ile", "&Edit", "&View", "&Go", "&Database", "&Help"}));
    // The bar's Alt keys are none of the dialog's buttons'.
    std::set<int> buttonKeys;
    for (QAbstractButton* button : dlg.findChildren<QAbstractButton*>())
      if (!QKeySequence::mnemonic(button->text()).isEmpty())
        buttonKeys.insert(QKeySequence::mnemonic(button->text())[0].toCombined());
    QVERIFY(buttonKeys.count((Qt::ALT | Qt::Key_F).toCombined()) == 1);
    for (const QString& title : titles)
      QVERIFY2(!buttonKeys.count(QKeySequence::mnemonic(title)[0].toCombined()), qPrintable(title));

    // Every command of the table in its menu, the Menu button's menus the same.
    using ui::MenuKind;
    const MenuKind kinds[] = {MenuKind::File, MenuKind::Edit, MenuKind::View,
                              MenuKind::Go,   MenuKind::Database, MenuKind::Help};
    const QList<QAction*> buttonMenus = dlg.CommandMenu()->actions();
    QCOMPARE(buttonMenus.size(), bar->actions().size());
    QCOMPARE(buttonMenus[0]->text(), QStringLiteral("&File"));
    for (const ui::CommandEntry& entry : ui::CommandTable()) {
      if (entry.menu == MenuKind::None) continue;
      const auto at = static_cast<qsizetype>(std::find(std::begin(kinds), std::end(kinds), entry.menu) - kinds);
      QVERIFY2(bar->actions()[at]->menu()->actions().contains(dlg.ActionOf(entry.command)), entry.menuText);
      QVERIFY2(buttonMenus[at]->menu()->actions().contains(dlg.ActionOf(entry.command)), entry.menuText);
    }
    // Each command has an id of its own, and no two entries of a menu share
    // an access key.
    std::set<int> ids;
    std::map<MenuKind, std::set<int>> accessKeys;
    for (const ui::CommandEntry& entry : ui::CommandTable()) {
      QVERIFY2(ids.insert(entry.command).second, entry.menuText);
      const QKeySequence key = QKeySequence::mnemonic(QString::fromUtf8(entry.menuText));
      if (entry.menu != MenuKind::None && !key.isEmpty())
        QVERIFY2(accessKeys[entry.menu].insert(key[0].toCombined()).second, entry.menuText);
    }
    struct Key {
      int command;
      QKeySequence keys;
    };
    const Key keys[] = {{ui::IDC_BROWSE, QKeySequence(Qt::CTRL | Qt::Key_O)},
                        {ui::ID_OPEN_PATH, QKeySequence(Qt::CTRL | Qt::Key_L)},
                        {ui::ID_QUIT, QKeySequence(Qt::CTRL | Qt::Key_Q)},
                        {ui::IDM_ABOUTBOX, QKeySequence(Qt::Key_F1)},
                        {ui::ID_FIND, QKeySequence(Qt::CTRL | Qt::Key_F)}};
    for (const Key& key : keys) QCOMPARE(dlg.ActionOf(key.command)->shortcut(), key.keys);

    // A menu item runs its command: Help's About, File's Open Path with the
    // path typed, and Ctrl+L the same.
    QMenu* help = bar->actions()[5]->menu();
    help->actions()[0]->trigger();
    QCOMPARE(dlg.aboutBoxes, 1);
    const QList<QAction*> file = bar->actions()[0]->menu()->actions();
    dlg.answers = {QString::fromStdString(schema)};
    file[file.indexOf(dlg.ActionOf(ui::ID_OPEN_PATH))]->trigger();
    QCOMPARE(dlg.GetController().CurrentPath(), schema);
    QCOMPARE(dlg.ContentsList()->model()->rowCount(), 3);
    dir.MakeDir("other");
    const std::string other = dir.Write("other/Database.scm", SchemaSpec::WithBlockIds({7}).Bytes());
    dlg.answers = {QString::fromStdString(other)};
    Press(dlg.ContentsList(), QKeySequence(Qt::CTRL | Qt::Key_L));
    QCOMPARE(dlg.GetController().CurrentPath(), other);
    QCOMPARE(dlg.ContentsList()->model()->rowCount(), 1);
    Press(dlg.ContentsList(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QVERIFY(!dlg.isVisible());
  }

  void TheFindBarSearchesAsTypedCountsAndClosesWithEsc() {
    TempDir dir;
    const std::string schema = WriteSchema(dir);
    TestDlg dlg;
    ShowActive(dlg);
    dlg.GetController().ShowFile(schema);
    ui::FindBar* bar = dlg.GetFindBar();
    QVERIFY(!bar->isVisible());
    const QRect contents = dlg.ContentsList()->geometry();
    dlg.ContentsList()->SelectRow(2);

    Press(dlg.ContentsList(), QKeySequence(Qt::CTRL | Qt::Key_F));
    QVERIFY(bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), bar->TextBox());
    // Under the contents list, which gives up the room.
    QCOMPARE(dlg.ContentsList()->geometry().bottom() + 1, bar->geometry().top());
    QCOMPARE(dlg.ContentsList()->geometry().top(), contents.top());

    // Typing searches from the selected row; the count follows.
    QTest::keyClicks(bar->TextBox(), QStringLiteral("0001000"));
    QCOMPARE(Mark(dlg), 0);
    QCOMPARE(bar->CountText(), QStringLiteral("1 of 2"));
    Press(bar->TextBox(), QKeySequence(Qt::Key_F3));
    QCOMPARE(Mark(dlg), 1);
    QCOMPARE(bar->CountText(), QStringLiteral("2 of 2"));
    Press(bar->TextBox(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    QCOMPARE(Mark(dlg), 0);

    // Whole cell: no block id is the text; one is.
    bar->WholeCellBox()->setChecked(true);
    QCOMPARE(bar->CountText(), QStringLiteral("No match"));
    bar->TextBox()->setText(QStringLiteral("00030001"));
    QCOMPARE(Mark(dlg), 2);
    QCOMPARE(bar->CountText(), QStringLiteral("1 of 1"));
    bar->WholeCellBox()->setChecked(false);

    // Highlight all: the matching cells stand out, others not.
    bar->TextBox()->setText(QStringLiteral("0001000"));
    bar->HighlightBox()->setChecked(true);
    const QAbstractItemModel* model = dlg.ContentsList()->model();
    int ids = -1;
    for (int column = 0; column < model->columnCount(); ++column)
      if (model->index(0, column).data().toString() == QStringLiteral("00010001")) ids = column;
    QVERIFY(ids >= 0);
    QVERIFY(model->index(1, ids).data(Qt::BackgroundRole).value<QColor>().isValid());
    QVERIFY(!model->index(2, ids).data(Qt::BackgroundRole).isValid());

    // Esc in the bar closes it, and the dialog stays; the list has its room back.
    QTest::keyClick(bar->TextBox(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.ContentsList()->geometry(), contents);
    QVERIFY(!model->index(1, ids).data(Qt::BackgroundRole).isValid());
    // F3 still finds the bar's text.
    Press(dlg.ContentsList(), QKeySequence(Qt::Key_F3));
    QCOMPARE(Mark(dlg), 1);
    // Esc elsewhere ends the dialog as before.
    QTest::keyClick(dlg.ContentsList(), Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
  }
};

}  // namespace

MEROVIN_GUI_TEST(MenuFindTest);

}  // namespace merovin::test

#include "menu_find_test.moc"
