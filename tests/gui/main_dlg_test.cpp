// The main window: its commands forward to the controller, its controls
// follow its size, and its keys and drops do what the user expects.
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "GuiTest.h"
#include "support/SchemaFixtures.h"
#include "mkdb/Database.h"
#include "support/TempDir.h"
#include "ui/dialog/MessageBox.h"
#include "ui/dialog/ReportListView.h"
#include "ui/dialog/ResourceIds.h"
#include "ui/dialog/SizeGripWnd.h"

namespace merovin::test {
namespace {

// A schema file whose block records carry these ids, in this order.
std::string WriteSchema(const TempDir& dir, std::vector<std::uint32_t> blockIds,
                        const std::string& name = "Database.scm") {
  return dir.Write(name, SchemaSpec::WithBlockIds(blockIds).Bytes());
}

QString CellOf(const ui::ReportListView* list, int row, int column) {
  return list->model()->index(row, column).data().toString();
}

int Rows(const ui::ReportListView* list) { return list->model()->rowCount(); }

QPoint RowCentre(ui::ReportListView* list, int row) {
  return list->visualRect(list->model()->index(row, 0)).center();
}

void Drop(QWidget* target, QMimeData& data) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
}

void Drop(QWidget* target, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  Drop(target, data);
}

QUrl UrlOf(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

// A file URL of the path's bytes, every byte outside ASCII's letters, digits
// and "-._~/" percent-encoded, as a file manager puts it into a drop.
QByteArray UriOf(const std::string& path) {
  return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/");
}

void DropUri(QWidget* target, const QByteArray& uri) {
  QMimeData data;
  data.setData(QStringLiteral("text/uri-list"), uri + "\r\n");
  Drop(target, data);
}

// A database tree as merovin-mkdb writes it, two chains of two blocks, under
// the folder root; returns its schema file's path.
std::string WriteDatabase(const std::string& root) {
  mkdb::Options options;
  options.streams = 2;
  options.blocks = 2;
  options.nodes = 5;
  mkdb::DatabaseSummary summary;
  std::string error;
  if (!mkdb::WriteDatabaseTree(root, options, summary, error)) qFatal("cannot write the database: %s", error.c_str());
  return root + "/" + summary.schemaFile;
}

// The type folder that holds the schema file, with a trailing separator.
std::string TypeFolderOf(const std::string& schema) {
  return schema.substr(0, schema.size() - std::string("Schema/Database.scm").size());
}

}  // namespace

class MainDlgTest : public QObject {
  Q_OBJECT
 private slots:
  void RefreshShowsThePathBoxAndF5TheCurrentPathFromAnyControl() {
    TempDir dir;
    const std::string schema = WriteSchema(dir, {1, 2});
    TestDlg dlg;
    dlg.show();
    dlg.GetController().SetPathBox(schema);
    QCOMPARE(dlg.PathBox()->text(), QString::fromStdString(schema));
    QTest::mouseClick(dlg.RefreshButton(), Qt::LeftButton);
    QCOMPARE(Rows(dlg.ContentsList()), 2);
    QCOMPARE(CellOf(dlg.ContentsList(), 1, 0), QStringLiteral("00020000"));
    QCOMPARE(Rows(dlg.HeaderList()), 14);
    // Widths come from the view's columns.
    QCOMPARE(dlg.HeaderList()->header()->sectionSize(0), 100);
    QCOMPARE(dlg.HeaderList()->header()->sectionSize(1), 300);

    // F5 reads the current path again, whichever control has the focus, also
    // when the path box says something else.
    WriteSchema(dir, {1, 2, 3});
    dlg.GetController().SetPathBox(schema + ".other");
    for (QWidget* focus : std::initializer_list<QWidget*>{dlg.ContentsList(), dlg.PathBox(), dlg.RefreshButton()}) {
      WriteSchema(dir, {1, 2, 3, 4});
      QTest::keyClick(focus, Qt::Key_F5);
      QCOMPARE(Rows(dlg.ContentsList()), 4);
      WriteSchema(dir, {1});
      QTest::keyClick(focus, Qt::Key_F5);
      QCOMPARE(Rows(dlg.ContentsList()), 1);
    }
    QCOMPARE(dlg.GetController().CurrentPath(), schema);
    // The toolbar's Refresh shows the path box.
    dlg.ToolBar()->ButtonOf(ui::IDC_REFRESH)->trigger();
    QCOMPARE(dlg.GetController().CurrentPath(), schema + ".other");
    QCOMPARE(dlg.GetController().GetViewKind(), ViewKind::None);
    QCOMPARE(dlg.ContentsList()->model()->columnCount(), 0);
  }

  void TheWaitCursorShowsWhileTheTablesChange() {
    TempDir dir;
    TestDlg dlg;
    std::vector<Qt::CursorShape> during;
    connect(dlg.ContentsList()->model(), &QAbstractItemModel::modelAboutToBeReset, &dlg, [&] {
      const QCursor* cursor = QGuiApplication::overrideCursor();
      during.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
    });
    dlg.GetController().ShowFile(WriteSchema(dir, {1}));
    QCOMPARE(during, std::vector<Qt::CursorShape>{Qt::WaitCursor});
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
  }

  void BrowseShowsTheChosenFileAndCancelChangesNothing() {
    TempDir dir;
    TestDlg dlg;
    dlg.fileToOpen = QString::fromStdString(WriteSchema(dir, {1, 2}));
    QTest::mouseClick(dlg.BrowseButton(), Qt::LeftButton);
    QCOMPARE(dlg.PathBox()->text(), dlg.fileToOpen);
    QCOMPARE(Rows(dlg.ContentsList()), 2);
    // Enter presses the button that has the focus.
    dlg.show();
    dlg.BrowseButton()->setFocus();
    QTest::keyClick(dlg.BrowseButton(), Qt::Key_Return);
    QCOMPARE(dlg.fileDialogs, 2);
    dlg.fileToOpen.clear();
    dlg.OnBrowse();
    QCOMPARE(dlg.GetController().CurrentPath(), dlg.PathBox()->text().toStdString());
    QCOMPARE(Rows(dlg.ContentsList()), 2);
    dlg.GetController().SetPathBox(dir.Join("other.scm"));
    dlg.RefreshButton()->setFocus();
    QTest::keyClick(dlg.RefreshButton(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(dlg.GetController().CurrentPath(), dir.Join("other.scm"));
  }

  void ADropShowsItsFirstItem() {
    TempDir dir;
    const std::string first = WriteSchema(dir, {1, 2, 3}, "a.scm");
    const std::string second = WriteSchema(dir, {1}, "b.scm");
    TestDlg dlg;
    dlg.show();
    QVERIFY(dlg.acceptDrops());
    // No control takes a drop for itself: every drop goes to the dialog.
    for (const QWidget* control : dlg.findChildren<QWidget*>()) QVERIFY(!control->acceptDrops());
    Drop(&dlg, {UrlOf(first), UrlOf(second)});
    QCOMPARE(dlg.PathBox()->text(), QString::fromStdString(first));
    QCOMPARE(dlg.GetController().CurrentPath(), first);
    QCOMPARE(Rows(dlg.ContentsList()), 3);
    // A drop without items changes nothing.
    Drop(&dlg, {});
    QCOMPARE(dlg.GetController().CurrentPath(), first);
  }

  void AColumnClickSortsAndTheSelectionFollows() {
    TempDir dir;
    TestDlg dlg;
    dlg.show();
    dlg.GetController().ShowFile(WriteSchema(dir, {0x00010002, 0x00020001, 0x00010001}));
    ui::ReportListView* list = dlg.ContentsList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 0));  // 00020001
    QCOMPARE(dlg.SelectionMark(), 0);
    QVERIFY(dlg.IsSelectedAndFocused(0));
    QHeaderView* header = list->header();
    const QPoint title(header->sectionViewportPosition(0) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QCOMPARE(CellOf(list, 0, 0), QStringLiteral("00010001"));
    QCOMPARE(CellOf(list, 1, 0), QStringLiteral("00020001"));
    QCOMPARE(CellOf(list, 2, 0), QStringLiteral("00010002"));
    QCOMPARE(dlg.SelectionMark(), 1);
    QVERIFY(dlg.IsSelectedAndFocused(1));
    QVERIFY(!list->selectionModel()->isRowSelected(0, {}));
    // Shift extends the selection from the mark and leaves the mark.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, RowCentre(list, 2));
    QCOMPARE(dlg.SelectionMark(), 1);
    QVERIFY(list->selectionModel()->isRowSelected(2, {}));
    QVERIFY(!dlg.IsSelectedAndFocused(1));
    // Every ShowFile drops selection and mark.
    dlg.OnRefresh();
    QCOMPARE(dlg.SelectionMark(), -1);
  }

  void ADropKeepsTheBytesOfANameThatIsNotUtf8() {
    TempDir dir;
    const std::string file = WriteSchema(dir, {1, 2}, "caf\xff/Database.scm");
    TestDlg dlg;
    dlg.show();
    const QByteArray uri = UriOf(file);
    QVERIFY(uri.endsWith("/caf%FF/Database.scm"));
    DropUri(&dlg, uri);
    QCOMPARE(dlg.GetController().CurrentPath(), file);
    QCOMPARE(dlg.GetController().GetViewKind(), ViewKind::Schema);
    QCOMPARE(Rows(dlg.ContentsList()), 2);
    // The box shows the byte as U+FFFD; the controller keeps it.
    QCOMPARE(dlg.PathBox()->text(), QString::fromStdString(dir.Path()) + QStringLiteral("/caf\uFFFD/Database.scm"));
    QCOMPARE(dlg.GetController().PathBox(), file);
  }

  void ADroppedDatabaseFolderShowsItsSchemaFile() {
    TempDir dir;
    const std::string root = dir.MakeDir("rec\xfe");
    const std::string schema = WriteDatabase(root);
    TestDlg dlg;
    dlg.show();
    // The database folder and a folder below it find the same schema file.
    for (const std::string& folder : {root + "/Database", TypeFolderOf(schema) + "Data"}) {
      dlg.GetController().ShowFile({});
      DropUri(&dlg, UriOf(folder));
      QCOMPARE(dlg.GetController().CurrentPath(), schema);
      QCOMPARE(dlg.GetController().GetViewKind(), ViewKind::Schema);
      QCOMPARE(Rows(dlg.ContentsList()), 4);
    }
  }

  void DoubleClickAndEnterOnASchemaRowShowTheBlocksIndexFile() {
    TempDir dir;
    const std::string schema = WriteDatabase(dir.Path());
    const std::string index = TypeFolderOf(schema) + "Data/0001/00010001.bdx";
    TestDlg dlg;
    dlg.show();
    ui::ReportListView* list = dlg.ContentsList();
    Controller& controller = dlg.GetController();
    auto showSchema = [&] {
      controller.SetPathBox(schema);
      dlg.OnRefresh();
      return controller.GetViewKind() == ViewKind::Schema && CellOf(list, 0, 0) == QStringLiteral("00010001");
    };
    auto showsIndex = [&] {
      return controller.CurrentPath() == index && dlg.PathBox()->text() == QString::fromStdString(index) &&
             controller.GetViewKind() == ViewKind::BlobIndex && Rows(list) > 0;
    };
    QVERIFY(showSchema());
    // Below the last row: nothing happens.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, list->viewport()->height() - 5));
    QCOMPARE(controller.CurrentPath(), schema);
    QCOMPARE(dlg.PathBox()->text(), QString::fromStdString(schema));
    // On a row: the row is marked and its block's index file shown.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 0));
    QVERIFY(showsIndex());
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.messages.size(), std::size_t{0});

    // Enter on the contents list does what a double-click on the marked row
    // does, Return and the keypad's Enter alike.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers{}},
                                         std::pair{Qt::Key_Enter, Qt::KeyboardModifiers{Qt::KeypadModifier}}}) {
      QVERIFY(showSchema());
      list->setFocus();
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 0));
      QTest::keyClick(list, key, modifiers);
      QVERIFY(showsIndex());
      QVERIFY(dlg.isVisible());
    }
    // With no row marked, Enter is a double-click below the rows: nothing.
    QVERIFY(showSchema());
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(controller.CurrentPath(), schema);
    QCOMPARE(dlg.messages.size(), std::size_t{0});

    // Enter elsewhere never ends the dialog, nor presses a button that has
    // not the focus: the dialog has no default button. Esc ends it.
    QVERIFY(!dlg.BrowseButton()->isDefault() && !dlg.RefreshButton()->isDefault());
    for (QWidget* focus : std::initializer_list<QWidget*>{dlg.PathBox(), dlg.HeaderList()}) {
      QTest::keyClick(focus, Qt::Key_Return);
      QVERIFY(dlg.isVisible());
    }
    QCOMPARE(dlg.fileDialogs, 0);
    QCOMPARE(controller.CurrentPath(), schema);
    QTest::keyClick(dlg.HeaderList(), Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
  }

  void TheSizeHasAFloorAndTheGripStaysInTheCorner() {
    TestDlg dlg;
    dlg.show();
    const QSize start = dlg.size();
    // The floor is small enough for a small screen (the window's first size
    // fits the screen, see WindowFitsASmallScreen).
    const QSize floor = dlg.minimumSize();
    QVERIFY(floor.width() <= 640 && floor.height() <= 400);
    ui::CSizeGripWnd* grip = dlg.SizeGrip();
    QVERIFY(grip);
    QCOMPARE(grip->cursor().shape(), Qt::SizeFDiagCursor);
    QCOMPARE(grip->geometry().bottomRight(), dlg.rect().bottomRight());
    for (QSize size : {start + QSize(150, 80), start + QSize(3, 0), start - QSize(100, 100), start + QSize(0, 400)}) {
      dlg.resize(size);
      QVERIFY(dlg.width() >= floor.width() && dlg.height() >= floor.height());
      QCOMPARE(grip->geometry().bottomRight(), dlg.rect().bottomRight());
    }
  }

  void ControlsFollowTheirAnchors() {
    TestDlg dlg;
    dlg.show();
    const QRect path = dlg.PathBox()->geometry();
    const QRect browse = dlg.BrowseButton()->geometry();
    const QRect header = dlg.HeaderList()->geometry();
    const QRect contents = dlg.ContentsList()->geometry();
    const QRect bar = dlg.ToolBar()->geometry();
    QCOMPARE(bar.top(), 0);
    QVERIFY(path.top() >= bar.bottom());  // the template's controls sit below the toolbar
    dlg.resize(dlg.size() + QSize(120, 60));
    QCOMPARE(dlg.PathBox()->geometry(), path.adjusted(0, 0, 120, 0));
    QCOMPARE(dlg.BrowseButton()->geometry(), browse.translated(120, 0));
    QCOMPARE(dlg.HeaderList()->geometry(), header);
    QCOMPARE(dlg.ContentsList()->geometry(), contents.adjusted(0, 0, 120, 60));
    QCOMPARE(dlg.ToolBar()->geometry(), bar.adjusted(0, 0, 120, 0));
  }

  void HeaderHideTwiceRestoresTheContentsListAfterAResize() {
    TestDlg dlg;
    dlg.show();
    const QRect header = dlg.HeaderList()->geometry();
    const QRect contents = dlg.ContentsList()->geometry();
    QCOMPARE(contents.left(), header.left() + header.width() + dlg.ListGap());
    QAction* button = dlg.ToolBar()->ButtonOf(ui::ID_HEADER_HIDE);

    button->trigger();
    QVERIFY(dlg.IsHeaderHidden());
    QVERIFY(dlg.HeaderList()->isHidden());
    QCOMPARE(dlg.ContentsList()->geometry(), contents.adjusted(-contents.left(), 0, 0, 0));
    QTRY_VERIFY(button->isChecked());
    // While hidden the list still stretches from the left edge.
    dlg.resize(dlg.size() + QSize(200, 100));
    QCOMPARE(dlg.ContentsList()->geometry(), QRect(0, contents.top(), contents.right() + 201, contents.height() + 100));
    QCOMPARE(dlg.Anchors().back().nCtrlId, ui::IDC_CONTENTS_LIST);

    button->trigger();
    QVERIFY(!dlg.IsHeaderHidden());
    QVERIFY(dlg.HeaderList()->isVisible());
    QCOMPARE(dlg.HeaderList()->geometry(), header);
    QCOMPARE(dlg.ContentsList()->geometry(), contents.adjusted(0, 0, 200, 100));
    QTRY_VERIFY(!button->isChecked());
    dlg.resize(dlg.size() - QSize(200, 100));
    QCOMPARE(dlg.ContentsList()->geometry(), contents);
  }

  void EveryToolbarButtonIsEnabledAndTheJumpsShowTheirText() {
    TestDlg dlg;
    dlg.show();
    int buttons = 0;
    for (QAction* action : dlg.ToolBar()->actions()) {
      if (action->isSeparator()) continue;
      ++buttons;
      QTRY_VERIFY(action->isEnabled());
      auto* button = qobject_cast<QToolButton*>(dlg.ToolBar()->widgetForAction(action));
      QVERIFY(button);
      QCOMPARE(button->toolTip(), action->text());
      const bool jump = action->text().startsWith(QStringLiteral("Jump"));
      QCOMPARE(button->toolButtonStyle(), jump ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    }
    QCOMPARE(buttons, 11);
    QCOMPARE(dlg.ToolBar()->actions().size(), 16);
  }

  void AutoColumnWidthFitsTheCellsNotTheTitles() {
    TempDir dir;
    TestDlg dlg;
    dlg.show();
    dlg.OnHeaderAutoWidth();  // no file shown: no columns, nothing to do
    dlg.GetController().ShowFile(WriteSchema(dir, {1, 2}));
    dlg.ToolBar()->ButtonOf(ui::ID_CONTENTS_AUTO_WIDTH)->trigger();
    QHeaderView* header = dlg.ContentsList()->header();
    int narrowerThanTitle = 0;
    for (int column = 0; column < header->count(); ++column) {
      QCOMPARE(header->sectionSize(column), dlg.ContentsList()->CellsWidth(column));
      if (header->sectionSize(column) < header->sectionSizeHint(column)) ++narrowerThanTitle;
    }
    QVERIFY(narrowerThanTitle > 0);  // "uRecSize" over "0", for one
    dlg.ToolBar()->ButtonOf(ui::ID_HEADER_AUTO_WIDTH)->trigger();
    QCOMPARE(dlg.HeaderList()->header()->sectionSize(0), dlg.HeaderList()->CellsWidth(0));
  }

  void MessageBoxesHaveTheStopIconOkAndTheProgramsName() {
    TestDlg dlg;
    const QString texts[] = {QStringLiteral("first block!"), QStringLiteral("last block!"),
                             QStringLiteral("Please, select a specific block!!!"), QStringLiteral("Broken!!!")};
    for (const QString& text : texts) {
      static_cast<ControllerHost&>(dlg).ShowMessage(text.toStdString());
      QCOMPARE(dlg.messages.back().caption, QStringLiteral("merovin"));
      QCOMPARE(dlg.messages.back().text, text);
      const auto box = ui::CreateMessageBox(&dlg, dlg.messages.back().caption, text);
      QCOMPARE(box->windowTitle(), QStringLiteral("merovin"));
      QCOMPARE(box->text(), text);
      QCOMPARE(box->icon(), QMessageBox::Critical);
      QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
      QCOMPARE(box->parentWidget(), &dlg);
    }
    QCOMPARE(dlg.messages.size(), std::size_t{4});
    // Unattended, no box waits for a click.
    dlg.SetUnattended(true);
    static_cast<ControllerHost&>(dlg).ShowMessage("Broken!!!");
    QCOMPARE(dlg.messages.size(), std::size_t{4});
  }

  void F1AndTheWindowMenuOpenTheAboutBox() {
    TestDlg dlg;
    dlg.show();
    QTest::keyClick(dlg.ContentsList(), Qt::Key_F1);
    QCOMPARE(dlg.aboutBoxes, 1);
    std::unique_ptr<QMenu> menu(dlg.CreateSystemMenu(&dlg));
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions()[0]->text(), QStringLiteral("&About Merovin..."));
    menu->actions()[0]->trigger();
    QCOMPARE(dlg.aboutBoxes, 2);
    dlg.OnSysCommand(ui::IDM_ABOUTBOX | 0x5);  // the low four bits do not count
    QCOMPARE(dlg.aboutBoxes, 3);
    dlg.OnSysCommand(0xF020);  // another system command
    QCOMPARE(dlg.aboutBoxes, 3);
  }
};

MEROVIN_GUI_TEST(MainDlgTest);

}  // namespace merovin::test

#include "main_dlg_test.moc"
