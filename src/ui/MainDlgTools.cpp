// Find, go to, copy, export, the folder and image dialogs: commands that ask the
// user for a word, a number or a place, then let the controller act.
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QStatusBar>
#include <fstream>

#include "app/CsvTable.h"
#include "base/FileIo.h"
#include "base/Separator.h"
#include "database/Location.h"
#include "kinds/FileKinds.h"
#include "ui/ImageDialog.h"
#include "ui/LocalPaths.h"
#include "ui/MainDlg.h"
#include "ui/dialog/ReportListView.h"

namespace merovin::ui {
namespace {

constexpr int kStatusMessageMs = 4000;

}  // namespace

std::optional<QString> MainDlg::AskText(const QString& title, const QString& label, const QString& text) {
  bool ok = false;
  const QString answer = QInputDialog::getText(this, title, label, QLineEdit::Normal, text, &ok);
  if (!ok) return std::nullopt;
  return answer;
}

void MainDlg::OnGoTo() {
  const std::optional<QString> text =
      AskText(QStringLiteral("Go To"), QStringLiteral("Row number, or a file offset as 0x1F40 or @8000:"), QString());
  if (!text) return;
  const QString entry = text->trimmed();
  bool ok = false;
  bool found = false;
  if (entry.startsWith(QLatin1Char('@'))) {
    const qulonglong offset = entry.mid(1).toULongLong(&ok, 10);
    found = ok && controller_.GoToOffset(offset);
  } else if (entry.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
    const qulonglong offset = entry.mid(2).toULongLong(&ok, 16);
    found = ok && controller_.GoToOffset(offset);
  } else {
    const qlonglong row = entry.toLongLong(&ok);
    found = ok && controller_.GoToRow(row);
  }
  if (!found) statusBar_->showMessage(QStringLiteral("No row at \"%1\"").arg(entry), kStatusMessageMs);
}

void MainDlg::OnCopyRows() {
  // The selected rows in list order, with the column titles first, as
  // tab-separated text that a spreadsheet takes.
  const Table& table = controller_.ContentsList();
  QModelIndexList rows = contentsList_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QStringList lines;
  QStringList titles;
  for (const Column& column : table.Columns()) titles << QString::fromStdString(column.title);
  lines << titles.join(QLatin1Char('\t'));
  for (const QModelIndex& index : rows) {
    QStringList cells;
    for (std::size_t column = 0; column < table.ColumnCount(); ++column)
      cells << QString::fromStdString(table.CellText(static_cast<std::size_t>(index.row()), column));
    lines << cells.join(QLatin1Char('\t'));
  }
  QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

QString MainDlg::AskSaveFileName(const QString& suggested) {
  return QFileDialog::getSaveFileName(this, QStringLiteral("Export Table"), suggested,
                                      QStringLiteral("CSV files (*.csv);;All Files (*)"));
}

void MainDlg::OnExportTable(bool headerList) {
  // The same CSV as merovin-cli --format csv (--header) prints.
  const Table& table = headerList ? controller_.HeaderList() : controller_.ContentsList();
  if (table.ColumnCount() == 0) return;
  const QString suggested = BrowseFolder() + QStringLiteral("/") +
                            QString::fromStdString(controller_.CurrentPath()).section(QLatin1Char('/'), -1) +
                            (headerList ? QStringLiteral(".header.csv") : QStringLiteral(".csv"));
  const QString file = AskSaveFileName(suggested);
  if (file.isEmpty()) return;
  std::ofstream out(LocalPath(file), std::ios::binary | std::ios::trunc);
  PrintCsv(table, out);
  out.close();
  statusBar_->showMessage(out ? QStringLiteral("Saved %1").arg(file) : QStringLiteral("Cannot write %1").arg(file),
                          kStatusMessageMs);
}

QString MainDlg::AskFolderName() {
  return QFileDialog::getExistingDirectory(this, QStringLiteral("Open Database Folder"), BrowseFolder());
}

void MainDlg::OnOpenFolder() {
  // A folder takes the drop's road: its database's schema file. A folder the
  // drop's road finds no file in (the root above the Database folder) goes
  // by the database found from it, as the check finds it.
  const QString folder = AskFolderName();
  if (folder.isEmpty()) return;
  OpenFolder(LocalPath(folder));
}

void MainDlg::OpenFolder(const std::string& path) {
  const std::optional<db::Location> database = db::LocateDatabase(path);
  RememberRecentFile(path);
  if (database && !Tovi::FileSys::IsExistFile(controller_.DropTarget(path)))
    return controller_.OnDropPath(JoinPath(database->root, "Database"));
  controller_.OnDropPath(path);
}

void MainDlg::OnOpenPath() {
  // Any path the drop takes, typed: a file, a folder (as Open Database
  // Folder opens it), or a place inside a disk image read as a folder.
  const std::optional<QString> text =
      AskText(QStringLiteral("Open Path"),
              QStringLiteral("File or folder, also inside a disk image (evidence.E01/p2/Recorder/Database):"),
              QString::fromStdString(controller_.CurrentPath()));
  if (!text || text->trimmed().isEmpty()) return;
  const std::string path = LocalPath(text->trimmed());
  OpenPath(path);
}

QString MainDlg::AskImageFileName() {
  return QFileDialog::getOpenFileName(this, QStringLiteral("Open Image"), BrowseFolder(), ImageFilters());
}

int MainDlg::RunImageDialog(ImageDialog& dialog) { return dialog.exec(); }

void MainDlg::OnOpenImage() {
  const QString file = AskImageFileName();
  if (file.isEmpty()) return;
  ImageDialog dialog(LocalPath(file), this);
  const int result = RunImageDialog(dialog);
  if (!dialog.Problem().isEmpty()) return ShowMessage(dialog.Problem().toStdString());
  // The database's Database folder takes the drop's road: its schema file.
  if (result == QDialog::Accepted && !dialog.ChosenDatabase().empty())
    controller_.OnDropPath(JoinPath(dialog.ChosenDatabase(), "Database"));
}

QString MainDlg::ImageFilters() {
  return QStringLiteral(
      "Disk images (*.raw *.dd *.img *.001 *.E01 *.Ex01);;Raw images (*.raw *.dd *.img *.001);;"
      "EWF images (*.E01 *.Ex01);;All Files (*)");
}

QString MainDlg::BrowseFolder() const {
  const QString path = QString::fromStdString(controller_.CurrentPath());
  const int sep = path.lastIndexOf(QLatin1Char('/'));
  return sep > 0 ? path.left(sep) : QString();
}

QString MainDlg::BrowseFilters() {
  // "Database files (*.scm ...);;Schema (*.scm);;...;;All Files (*)", from the file kinds.
  QStringList all, each;
  for (const kinds::FileKindInfo& kind : kinds::AllFileKinds()) {
    const QString pattern = QLatin1Char('*') + QString::fromUtf8(kind.extension.data(), static_cast<qsizetype>(kind.extension.size()));
    all << pattern;
    each << QString::fromUtf8(kind.name.data(), static_cast<qsizetype>(kind.name.size())) + QStringLiteral(" (") + pattern +
                QLatin1Char(')');
  }
  return QStringLiteral("Database files (") + all.join(QLatin1Char(' ')) + QStringLiteral(");;") +
         each.join(QStringLiteral(";;")) + QStringLiteral(";;All Files (*)");
}

void MainDlg::SelectRow(int row) {
  contentsList_->SelectRow(row);
}

}  // namespace merovin::ui
