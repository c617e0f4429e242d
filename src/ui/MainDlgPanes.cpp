// What stands around the template's controls: the status bar at the
// bottom, the hex pane above it, the splitter between the lists; the
// window's size and place on its screen; and the state kept between runs.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <algorithm>

#include "app/FileFacts.h"
#include "app/ImageListing.h"
#include "app/HexSpans.h"
#include "base/FileIo.h"
#include "records/ValueForms.h"
#include "ui/HexPane.h"
#include "ui/dialog/ListSplitter.h"
#include "ui/MainDlg.h"
#include "ui/WindowPlace.h"
#include "ui/dialog/ReportListView.h"
#include "ui/dialog/ResourceIds.h"
#include "ui/dialog/SizeGripWnd.h"

namespace merovin::ui {
namespace {

// The smallest window, and the share of the screen's free area that the
// first size may take.
constexpr QSize kSmallestWindow(640, 400);
constexpr int kScreenPercent = 90;
constexpr int kHexPaneLines = 12;
constexpr int kSmallestHeaderWidth = 60;

const char* const kHexShownKey = "hexPane";
const char* const kHeaderWidthKey = "headerWidth";
const char* const kGeometryKey = "window/geometry";
const char* const kMaximizedKey = "window/maximized";

QString WidthsKey(const char* list, ViewKind view) {
  return QStringLiteral("columns/%1/%2").arg(QLatin1String(list), QLatin1String(ViewKindName(view)));
}

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// Whether the header list of a schema file says its checksum does not verify.
bool ChecksumFails(ViewKind view, const Table& header) {
  if (view != ViewKind::Schema || header.ColumnCount() < 2) return false;
  for (std::size_t row = 0; row < header.RowCount(); ++row)
    if (header.CellText(row, 0) == "CRC Verfication") return header.CellText(row, 1) == "0";
  return false;
}

}  // namespace

void MainDlg::CreatePanes() {
  // The status bar takes a strip below the lists, as high as the size grip
  // at least, so that the grip sits beside it and over no scroll bar.
  statusBar_ = new QStatusBar(this);
  statusBar_->setSizeGripEnabled(false);
  SetCtrlId(statusBar_, IDC_STATUS_BAR);
  statusFacts_ = new QLabel(statusBar_);
  statusBar_->addWidget(statusFacts_, 1);
  const int grip = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const int strip = std::max(statusBar_->sizeHint().height(), grip);
  const int top = std::max(height(), ClientRectOf(contentsList_).bottom);
  statusBar_->setGeometry(0, top, width() - grip, strip);
  resize(width(), top + strip);

  hexPane_ = new HexPane(this);
  SetCtrlId(hexPane_, IDC_HEX_PANE);
  hexPane_->hide();
  hexPane_->setAcceptDrops(false);  // drops go to the dialog
  hexPane_->viewport()->setAcceptDrops(false);
  connect(hexPane_, &HexPane::ByteClicked, this, [this](unsigned long long offset) { OnHexByteClicked(offset); });

  splitter_ = new ListSplitter(this);
  SetCtrlId(splitter_, IDC_LIST_SPLITTER);
  connect(splitter_, &ListSplitter::Dragged, this,
          [this](int x) { SetHeaderWidth(x - ClientRectOf(headerList_).left); });
  headerFullHeight_ = headerList_->height();

  auto follow = [this](ReportListView* list, bool header) {
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, header] {
      hexFromHeader_ = header;
      UpdateHexPane();
    });
  };
  follow(contentsList_, false);
  follow(headerList_, true);
}

void MainDlg::FitToScreen() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect free = screen->availableGeometry();
  const QSize first =
      size().boundedTo(QSize(free.width() * kScreenPercent / 100, free.height() * kScreenPercent / 100));
  setMinimumSize(kSmallestWindow.boundedTo(first));
  resize(first);
  // Centred in the free area, the title bar included: the frame is not known
  // before the window shows, so the margin of the free area leaves it room.
  move(free.left() + (free.width() - first.width()) / 2, free.top() + (free.height() - first.height()) / 4);
}

void MainDlg::resizeEvent(QResizeEvent* event) {
  CResizingDialog::resizeEvent(event);
  LayOutPanes();
}

void MainDlg::LayOutPanes() {
  if (!splitter_) return;
  const Rect contents = ClientRectOf(contentsList_);
  // The header list keeps its place and size but never reaches below the
  // contents list, so that a small window shows its bottom rows too.
  if (!headerHidden_) {
    const Rect header = ClientRectOf(headerList_);
    const int height = std::max(0, std::min(headerFullHeight_, contents.bottom - header.top));
    if (height != header.Height()) headerList_->resize(header.Width(), height);
    splitter_->setGeometry(header.right, contents.top, std::max(1, contents.left - header.right), contents.Height());
  }
  splitter_->setVisible(!headerHidden_);
}

void MainDlg::SetHeaderWidth(int width) {
  if (headerHidden_) return;
  Rect header = ClientRectOf(headerList_);
  // The contents list keeps room for a few columns.
  width = std::clamp(width, kSmallestHeaderWidth, std::max(kSmallestHeaderWidth, this->width() - 200));
  header.right = header.left + width;
  header.bottom = header.top + headerFullHeight_;
  RemoveAnchor(IDC_HEADER_LIST);
  AddAnchor({IDC_HEADER_LIST, Fixed, Fixed, header, true, 0.0, 0.0});
  headerList_->setGeometry(ToQRect(header));
  Rect contents = ClientRectOf(contentsList_);
  contents.left = header.right + listGap_;
  contentsList_->setGeometry(ToQRect(contents));
  RemoveAnchor(IDC_CONTENTS_LIST);
  AddAnchor({IDC_CONTENTS_LIST, Stretch, Stretch, contents, true, 0.0, 0.0});
  LayOutPanes();
  if (settings_) settings_->setValue(kHeaderWidthKey, width);
}

void MainDlg::PlaceHexPane(bool shown) {
  if (shown == hexShown_) return;
  // The find bar sits right under the contents list: it steps out while the
  // pane comes or goes, and back under the list after.
  const bool findBar = findBarShown_;
  PlaceFindBar(false);
  hexShown_ = shown;
  Rect contents = ClientRectOf(contentsList_);
  if (shown) {
    const int height = std::min(hexPane_->fontMetrics().lineSpacing() * kHexPaneLines + 8, contents.Height() / 2);
    contents.bottom -= height + listGap_;
    hexPane_->setGeometry(0, contents.bottom + listGap_, ClientRectOf(statusBar_).right, height);
    AddAnchor({IDC_HEX_PANE, Stretch, Move, ClientRectOf(hexPane_), true, 0.0, 0.0});
  } else {
    contents.bottom = ClientRectOf(hexPane_).bottom;
    RemoveAnchor(IDC_HEX_PANE);
  }
  contentsList_->setGeometry(ToQRect(contents));
  RemoveAnchor(IDC_CONTENTS_LIST);
  AddAnchor({IDC_CONTENTS_LIST, Stretch, Stretch, contents, true, 0.0, 0.0});
  hexPane_->setVisible(shown);
  PlaceFindBar(findBar);
  LayOutPanes();
  UpdateHexPane();
  if (settings_) settings_->setValue(kHexShownKey, shown);
}

void MainDlg::OnHexPane() { PlaceHexPane(!hexShown_); }

void MainDlg::UpdateHexPane() {
  if (!hexShown_) return;
  const ViewKind view = controller_.GetViewKind();
  const std::string& path = controller_.CurrentPath();
  if (hexFromHeader_) {
    const int row = headerList_->currentIndex().row();
    const auto dump = HeaderBytes(view, path);
    if (!dump || row < 0) return hexPane_->Clear(QStringLiteral("Select a row to see its bytes."));
    hexPane_->SetDump(*dump);
    if (const auto field = HeaderRowField(view, static_cast<std::size_t>(row)))
      hexPane_->Highlight(field->offset, field->width);
    return;
  }
  const QModelIndex current = contentsList_->currentIndex();
  const auto dump = current.isValid()
                        ? ContentsRowBytes(view, path, controller_.ContentsList(), static_cast<std::size_t>(current.row()))
                        : std::nullopt;
  if (!dump) return hexPane_->Clear(QStringLiteral("Select a row to see its bytes."));
  hexPane_->SetDump(*dump);
  if (const auto field = ContentsCellField(controller_.ContentsList(), static_cast<std::size_t>(current.row()),
                                           static_cast<std::size_t>(current.column())))
    hexPane_->Highlight(field->offset, field->width);
}

void MainDlg::OnHexByteClicked(unsigned long long offset) {
  // The byte's field becomes the current cell, which highlights it.
  if (hexFromHeader_) {
    const int row = HeaderRowOfOffset(controller_.GetViewKind(), offset);
    if (row >= 0) headerList_->setCurrentIndex(headerList_->model()->index(row, 1));
    return;
  }
  const QModelIndex current = contentsList_->currentIndex();
  if (!current.isValid()) return;
  const int column =
      ContentsColumnOfOffset(controller_.ContentsList(), static_cast<std::size_t>(current.row()), offset);
  if (column >= 0)
    contentsList_->selectionModel()->setCurrentIndex(contentsList_->model()->index(current.row(), column),
                                                     QItemSelectionModel::NoUpdate);
}

void MainDlg::UpdateStatusBar() {
  const ViewKind view = controller_.GetViewKind();
  const std::string& path = controller_.CurrentPath();
  const std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
  // A file inside a disk image names the image and its volume too.
  const std::string image = name.empty() ? std::string() : ImagePlaceOf(path);
  setWindowTitle(name.empty()    ? QStringLiteral("Merovin")
                 : image.empty() ? QString::fromStdString(name) + QStringLiteral(" - Merovin")
                                 : QString::fromStdString(name + " - " + image) + QStringLiteral(" - Merovin"));
  if (path.empty()) return statusFacts_->clear();
  const FileFacts facts = DescribeShownFile(view, controller_.Outcome(), controller_.ContentsList());
  QStringList parts;
  // A folder the drop's road found no database file in is named as such.
  if (view == ViewKind::None && Tovi::FileSys::IsExistFolder(path))
    return statusFacts_->setText(QStringLiteral("no database in this folder"));
  if (!facts.problem.empty()) parts << QString::fromStdString(facts.problem);
  else if (ChecksumFails(view, controller_.HeaderList())) parts << QStringLiteral("the checksum does not verify");
  if (facts.deleted) parts << QString::fromLatin1(kDeletedFileText);
  if (facts.opened) {
    parts << QString::fromStdString(FormatGroupedNumber(static_cast<std::int64_t>(facts.size))) + QStringLiteral(" bytes");
    parts << QString::fromStdString(FormatGroupedNumber(static_cast<std::int64_t>(facts.rows))) + QStringLiteral(" rows");
    parts << QStringLiteral("%1 broken").arg(facts.brokenRows);
  }
  parts << QString::fromLatin1(ViewKindName(view));
  statusFacts_->setText(parts.join(QStringLiteral("  |  ")));
}

void MainDlg::UseSettings(std::unique_ptr<QSettings> settings) {
  settings_ = std::move(settings);
  if (!settings_) return;
  // The window first, so that the header width is clamped to its own size.
  if (const auto place = PlaceOnScreens(settings_->value(kGeometryKey).toRect(), ScreenAreas(), kSmallestWindow))
    setGeometry(*place);
  if (settings_->value(kMaximizedKey, false).toBool()) setWindowState(windowState() | Qt::WindowMaximized);
  if (settings_->contains(kHeaderWidthKey)) SetHeaderWidth(settings_->value(kHeaderWidthKey).toInt());
  PlaceHexPane(settings_->value(kHexShownKey, false).toBool());
}

void MainDlg::RememberColumnWidths() {
  if (!settings_ || controller_.GetViewKind() == ViewKind::None) return;
  for (auto [list, name] : {std::pair{contentsList_, "contents"}, std::pair{headerList_, "header"}}) {
    QList<QVariant> widths;
    for (int column = 0; column < list->header()->count(); ++column) widths << list->header()->sectionSize(column);
    if (!widths.isEmpty()) settings_->setValue(WidthsKey(name, controller_.GetViewKind()), widths);
  }
}

void MainDlg::ApplyRememberedWidths() {
  if (!settings_) return;
  for (auto [list, name] : {std::pair{contentsList_, "contents"}, std::pair{headerList_, "header"}}) {
    const QList<QVariant> saved = settings_->value(WidthsKey(name, controller_.GetViewKind())).toList();
    if (saved.size() != list->header()->count()) continue;
    std::vector<int> widths;
    for (const QVariant& width : saved) widths.push_back(std::max(1, width.toInt()));
    list->SetColumnWidths(widths);
  }
}

void MainDlg::SaveWindowState() {
  RememberColumnWidths();
  SaveSession();
  if (!settings_) return;
  settings_->setValue(kGeometryKey, isMaximized() ? normalGeometry() : geometry());
  settings_->setValue(kMaximizedKey, isMaximized());
}

void MainDlg::closeEvent(QCloseEvent* event) {
  SaveWindowState();
  CResizingDialog::closeEvent(event);
}

void MainDlg::done(int result) {
  SaveWindowState();
  CResizingDialog::done(result);
}

}  // namespace merovin::ui
