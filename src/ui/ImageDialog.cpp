#include "ui/ImageDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "app/ImageListing.h"
#include "ui/BackgroundJob.h"
#include "ui/dialog/DialogUnits.h"

namespace merovin::ui {
namespace {

// A database row keeps the index of its root in roots_ and whether it is
// deleted; volume rows keep nothing.
constexpr int kRootRole = Qt::UserRole;
constexpr int kDeletedRole = Qt::UserRole + 1;

QString Text(const std::string& text) { return QString::fromStdString(text); }

bool IsDeleted(const QTreeWidgetItem* item) { return item->data(ImageDialog::kNameColumn, kDeletedRole).toBool(); }

}  // namespace

struct ImageDialog::Result {
  std::optional<ImageListing> listing;
  std::string error;
};

ImageDialog::ImageDialog(const std::string& imagePath, QWidget* parent)
    : QDialog(parent), imagePath_(imagePath), result_(std::make_shared<Result>()) {
  setWindowTitle(QStringLiteral("Open Image - %1").arg(Text(imagePath)));
  setModal(true);
  resize(MapDialogSize(BaseUnitsOf(font()), 360, 180));

  auto* layout = new QVBoxLayout(this);
  status_ = new QLabel(QStringLiteral("Reading %1...").arg(Text(imagePath)), this);
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);
  layout->addWidget(status_);
  tree_ = new QTreeWidget(this);
  tree_->setColumnCount(kColumnCount);
  tree_->setHeaderLabels({QStringLiteral("Volume / database"), QStringLiteral("Offset"), QStringLiteral("Length"),
                          QStringLiteral("Filesystem")});
  tree_->setRootIsDecorated(true);
  layout->addWidget(tree_);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons_);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(tree_, &QTreeWidget::currentItemChanged, this, &ImageDialog::UpdateOk);
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item && item->data(kNameColumn, kRootRole).isValid()) accept();
  });
  UpdateOk();

  job_ = new BackgroundJob(this);
  connect(job_, &BackgroundJob::Finished, this, &ImageDialog::Fill);
  job_->Start([result = result_, path = imagePath_](const std::atomic<bool>&) {
    result->listing = ListImage(path, result->error);
  });
}

ImageDialog::~ImageDialog() = default;

bool ImageDialog::IsListing() const { return job_->IsRunning(); }

void ImageDialog::Fill() {
  // The work's thread is gone: its result is this thread's alone now.
  if (!result_->listing) {
    problem_ = QStringLiteral("Cannot read the image: %1").arg(Text(result_->error));
  } else if (result_->listing->DatabaseCount() == 0) {
    problem_ = QStringLiteral("No database found in the image %1.").arg(Text(imagePath_));
  }
  if (!problem_.isEmpty()) {
    status_->setText(problem_);
    emit Listed();
    // The window that opened the dialog tells why.
    reject();
    return;
  }
  const ImageListing& listing = *result_->listing;
  status_->setText(QStringLiteral("%1: %2, %3 bytes in %4 segment(s)")
                       .arg(Text(listing.path), Text(listing.format))
                       .arg(listing.size)
                       .arg(listing.segments));
  QTreeWidgetItem* first = nullptr;
  for (const ListedVolume& volume : listing.volumes) {
    auto* row = new QTreeWidgetItem(tree_);
    row->setText(kNameColumn, Text(volume.name));
    row->setText(kOffsetColumn, QString::number(volume.offset));
    row->setText(kLengthColumn, QString::number(volume.length));
    row->setText(kFilesystemColumn,
                 volume.filesystem.empty() ? Text("no filesystem read (" + volume.problem + ")") : Text(volume.filesystem));
    QStringList problems;
    for (const std::string& problem : ProblemsOf(volume)) problems << Text(problem);
    if (!problems.isEmpty()) row->setToolTip(kFilesystemColumn, problems.join(QLatin1Char('\n')));
    for (const db::FoundDatabase& found : volume.databases) {
      auto* database = new QTreeWidgetItem(row);
      // Below its volume, a database is named by its path inside the volume.
      const std::string inside = found.root.substr(std::min(found.root.size(), volume.path.size() + 1));
      database->setText(kNameColumn, Text(inside) + (found.deleted ? QStringLiteral(" (deleted)") : QString()));
      database->setData(kNameColumn, kDeletedRole, found.deleted);
      database->setToolTip(kNameColumn, Text(found.root));
      database->setData(kNameColumn, kRootRole, static_cast<qulonglong>(roots_.size()));
      roots_.push_back(found.root);
      // A database still in place is offered before a deleted one.
      if (!first || (IsDeleted(first) && !found.deleted)) first = database;
    }
  }
  tree_->expandAll();
  for (int column = 0; column < kColumnCount; ++column) tree_->resizeColumnToContents(column);
  tree_->setCurrentItem(first);
  emit Listed();
}

std::string ImageDialog::ChosenDatabase() const {
  const QTreeWidgetItem* item = tree_->currentItem();
  if (!item || !item->data(kNameColumn, kRootRole).isValid()) return {};
  const qulonglong index = item->data(kNameColumn, kRootRole).toULongLong();
  return index < roots_.size() ? roots_[index] : std::string();
}

void ImageDialog::UpdateOk() { buttons_->button(QDialogButtonBox::Ok)->setEnabled(!ChosenDatabase().empty()); }

}  // namespace merovin::ui
