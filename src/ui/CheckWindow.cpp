#include "ui/CheckWindow.h"
#include "ui/WorkShared.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "check/CheckText.h"
#include "ui/BackgroundJob.h"
#include "ui/ValueTexts.h"
#include "ui/FindingsModel.h"

namespace merovin::ui {

// What the worker hands to the window: the findings since the last tick,
// the progress, and at the end the summary. The window takes them on the
// job's ticks, so a database with many findings does not flood its event
// queue.
struct CheckSteps {
  std::vector<check::Finding> found;  // not yet taken into the table
  std::uint64_t listed = 0;    // findings kept for the table so far
  std::uint64_t unlisted = 0;  // found past the table's limit
  check::CheckProgress checked;
};

struct CheckRun : WorkShared<CheckSteps, check::CheckSummary> {};

namespace {

// A finding's file is relative to the root, with "/" between components; a
// file outside the root stands whole.
std::string WholePath(const std::string& root, const std::string& file) {
  const bool whole = !file.empty() && (file[0] == '/' || file[0] == '\\' || (file.size() > 1 && file[1] == ':'));
  if (whole || root.empty()) return file;
  if (file.empty()) return root;
  const char last = root.back();
  return last == '/' || last == '\\' ? root + file : root + '/' + file;
}

// A file's name ends its path, whose start is the same type folder in most
// rows: a path too long for its cell loses its middle.
class ElideMiddle : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideMiddle;
  }
};

}  // namespace

CheckWindow::CheckWindow(db::Tree tree, ShowFinding show, QWidget* parent)
    : QDialog(parent, Qt::Window),
      tree_(std::make_shared<const db::Tree>(std::move(tree))),
      show_(std::move(show)),
      run_(std::make_shared<CheckRun>()) {
  setWindowTitle(QStringLiteral("Check Database - %1").arg(QString::fromStdString(tree_->root)));
  setSizeGripEnabled(true);

  status_ = new QLabel(this);
  progress_ = new QProgressBar(this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  auto* progressRow = new QHBoxLayout;
  progressRow->addWidget(progress_, 1);
  progressRow->addWidget(cancel_);

  filter_ = new QComboBox(this);
  filter_->addItems(
      {QStringLiteral("All findings"), QStringLiteral("Errors"), QStringLiteral("Warnings"), QStringLiteral("Infos")});
  auto* filterLabel = new QLabel(QStringLiteral("&Show:"), this);
  filterLabel->setBuddy(filter_);
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(filterLabel);
  filterRow->addWidget(filter_);
  filterRow->addStretch(1);

  model_ = new FindingsModel(this);
  proxy_ = new QSortFilterProxyModel(this);
  proxy_->setSourceModel(model_);
  proxy_->setSortRole(Qt::UserRole);
  proxy_->setFilterKeyColumn(FindingsModel::kSeverity);
  table_ = new QTableView(this);
  table_->setAccessibleName(QStringLiteral("Findings"));
  // Tab leaves the table for the next control, as in the main window's
  // lists; the arrows move between findings.
  table_->setTabKeyNavigation(false);
  table_->setModel(proxy_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  table_->setItemDelegateForColumn(FindingsModel::kFile, new ElideMiddle(table_));
  table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  // The check's own order until a column is clicked.
  table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  table_->setSortingEnabled(true);
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  const int widths[] = {10, 22, 34, 11, 10};
  for (int column = 0; column < FindingsModel::kMessage; ++column) table_->setColumnWidth(column, widths[column] * digit);
  // The type stands first, as the command line prints it; a tree of one
  // type shows none.
  table_->horizontalHeader()->moveSection(FindingsModel::kType, 0);
  table_->setColumnWidth(FindingsModel::kType, 8 * digit);
  table_->setColumnHidden(FindingsModel::kType, !tree_->SeveralTypes());

  summary_ = new QLabel(this);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  auto* closeRow = new QHBoxLayout;
  closeRow->addWidget(summary_, 1);
  closeRow->addWidget(close, 0, Qt::AlignBottom);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  layout->addLayout(progressRow);
  layout->addLayout(filterRow);
  layout->addWidget(table_, 1);
  layout->addLayout(closeRow);

  connect(cancel_, &QPushButton::clicked, this, &CheckWindow::Cancel);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  connect(filter_, &QComboBox::currentIndexChanged, this, &CheckWindow::ApplyFilter);
  connect(table_, &QAbstractItemView::activated, this, [this](const QModelIndex& index) { ShowRow(index.row()); });
  job_ = new BackgroundJob(this);
  connect(job_, &BackgroundJob::Tick, this, &CheckWindow::Drain);
  connect(job_, &BackgroundJob::Finished, this, &CheckWindow::Finish);

  // Large enough for the findings, never larger than the screen.
  QSize size(140 * digit, 32 * fontMetrics().height());
  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  resize(size);
}

// The job, a child, cancels a running check and waits for it.
CheckWindow::~CheckWindow() = default;

void CheckWindow::Start() {
  if (job_->IsRunning()) return;
  std::uint64_t blocks = 0;
  for (const db::Database& database : tree_->types) blocks += database.Blocks().size();
  status_->setText(QStringLiteral("Checking %1 blocks...").arg(GroupedText(blocks)));
  progress_->setRange(0, 0);
  job_->Start([run = run_, tree = tree_, clock = clock_](const std::atomic<bool>& cancel) {
    check::CheckControl control;
    control.clock = clock;
    control.sink = [&run](const check::Finding& f) {
      run->Update([&](CheckSteps& steps) {
        if (steps.listed < static_cast<std::uint64_t>(kMaxListedFindings)) {
          steps.found.push_back(f);
          ++steps.listed;
        } else {
          ++steps.unlisted;
        }
      });
    };
    control.progress = [&run](const check::CheckProgress& p) {
      run->Update([&](CheckSteps& steps) { steps.checked = p; });
    };
    control.cancel = &cancel;
    run->End(check::CheckTree(*tree, control));
  });
}

void CheckWindow::Cancel() {
  job_->Cancel();
  cancel_->setEnabled(false);
  status_->setText(QStringLiteral("Cancelling..."));
}

bool CheckWindow::IsRunning() const { return job_->IsRunning(); }

void CheckWindow::Drain() {
  std::vector<check::Finding> found;
  check::CheckProgress progress;
  run_->Update([&](CheckSteps& steps) {
    found.swap(steps.found);
    progress = steps.checked;
  });
  model_->Append(std::move(found));
  if (progress.blocksTotal > 0) {
    // The bar counts blocks; a database of more than 2^31 of them is scaled.
    const std::uint64_t scale = progress.blocksTotal / 0x7fffffff + 1;
    progress_->setRange(0, static_cast<int>(progress.blocksTotal / scale));
    progress_->setValue(static_cast<int>(progress.blocksDone / scale));
    if (!job_->IsCancelled())
      status_->setText(QStringLiteral("Checking block %1 of %2, %3 bytes read")
                           .arg(GroupedText(progress.blocksDone), GroupedText(progress.blocksTotal), GroupedText(progress.bytes)));
  }
}

void CheckWindow::Finish() {
  const check::CheckSummary summary = *run_->TakeOutcome();
  std::uint64_t unlisted = 0;
  run_->Update([&](const CheckSteps& steps) { unlisted = steps.unlisted; });
  cancel_->setEnabled(false);
  progress_->setRange(0, 1);
  progress_->setValue(summary.cancelled ? 0 : 1);
  status_->setText(summary.cancelled ? QStringLiteral("Cancelled: the findings cover the blocks checked before.")
                   : summary.errors + summary.warnings == 0 ? QStringLiteral("No finding: the database is intact.")
                                                            : QStringLiteral("Done."));
  std::string offsetLine = clock_.OffsetLine();
  if (!offsetLine.empty()) offsetLine += '\n';
  QString text = QString::fromStdString(offsetLine + check::SummaryText(tree_->root, summary)).trimmed();
  if (unlisted > 0)
    text += QStringLiteral("\n  only the first %1 findings are listed; %2 more were found")
                .arg(GroupedText(kMaxListedFindings), GroupedText(unlisted));
  summary_->setText(text);
  emit Finished();
}

void CheckWindow::ApplyFilter() {
  static const QString kPatterns[] = {QString(), QStringLiteral("^error$"), QStringLiteral("^warning$"),
                                      QStringLiteral("^info$")};
  proxy_->setFilterRegularExpression(kPatterns[std::clamp(filter_->currentIndex(), 0, 3)]);
}

void CheckWindow::ShowRow(int row) {
  const QModelIndex index = proxy_->mapToSource(proxy_->index(row, 0));
  if (!index.isValid() || !show_) return;
  const check::Finding& f = model_->At(index.row());
  show_(WholePath(tree_->root, f.file), f.offset);
}

void CheckWindow::closeEvent(QCloseEvent* event) {
  // A check still running stops; its thread ends with the window.
  if (IsRunning()) Cancel();
  event->accept();
}

}  // namespace merovin::ui
