/*
 * Lists the volumes and databases of a disk image, lets the user choose one database, and can
 * check the image against its stored hash. Two background jobs do the slow work: the constructor
 * starts the listing, which ends in Fill, and StartVerify starts a verification, which reports
 * through VerifyTick and ends in VerifyDone. Each worker writes to a shared object and touches no
 * widget. Fill must have succeeded before a verification can start, because it sets format_. The
 * chosen row holds an index into roots_, through which ChosenDatabase finds the path.
 */
#include "ui/ImageDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <mutex>
#include <optional>

#include "app/ImageHashCheck.h"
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

// Shared by the worker and the dialog. While the job runs, done and total are read and written
// under the mutex; check is filled once at the end and read after Finished.
struct ImageDialog::Verification {
  std::mutex mutex;
  std::uint64_t done = 0, total = 0;
  ImageHashCheck check;
};

namespace {

// QProgressBar counts in int, which the byte count of a large image would overflow, so progress is
// scaled to this many steps.
constexpr int kVerifySteps = 1000;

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
  // Plain text, so that a path holding markup characters is shown as it stands.
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);
  layout->addWidget(status_);
  tree_ = new QTreeWidget(this);
  tree_->setColumnCount(kColumnCount);
  tree_->setHeaderLabels({QStringLiteral("Volume / database"), QStringLiteral("Offset"), QStringLiteral("Length"),
                          QStringLiteral("Filesystem")});
  tree_->setRootIsDecorated(true);
  layout->addWidget(tree_);
  verifyLabel_ = new QLabel(this);
  verifyLabel_->setTextFormat(Qt::PlainText);
  verifyLabel_->setWordWrap(true);
  verifyProgress_ = new QProgressBar(this);
  verifyProgress_->setRange(0, kVerifySteps);
  verifyProgress_->hide();
  layout->addWidget(verifyLabel_);
  layout->addWidget(verifyProgress_);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  verify_ = buttons_->addButton(QStringLiteral("&Verify"), QDialogButtonBox::ActionRole);
  verify_->setToolTip(QStringLiteral("Read the whole image and compare it with the hash it stores"));
  verify_->setEnabled(false);
  layout->addWidget(buttons_);
  connect(verify_, &QPushButton::clicked, this, [this] { IsVerifying() ? CancelVerify() : StartVerify(); });
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(tree_, &QTreeWidget::currentItemChanged, this, &ImageDialog::UpdateOk);
  // Double-clicking a volume row does not accept the dialog, since that row has no root index.
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item && item->data(kNameColumn, kRootRole).isValid()) accept();
  });
  UpdateOk();

  job_ = new BackgroundJob(this);
  connect(job_, &BackgroundJob::Finished, this, &ImageDialog::Fill);
  // Started last, when the widgets Fill writes to exist and Finished is connected. The lambda
  // holds the result by shared pointer and the path by copy, so the worker does not reach into the
  // dialog.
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
    // Listed is emitted on both outcomes, here before reject, so a listener finds problem_ already
    // set.
    emit Listed();
    // The window that opened the dialog tells why.
    reject();
    return;
  }
  const ImageListing& listing = *result_->listing;
  format_ = listing.format;
  // Only EWF images store a hash of their media.
  verify_->setEnabled(format_ == "ewf");
  if (format_ != "ewf") verify_->setToolTip(QStringLiteral("A %1 image stores no hash to verify").arg(Text(format_)));
  status_->setText(QStringLiteral("%1: %2, %3 bytes in %4 segment(s)")
                       .arg(Text(listing.path), Text(listing.format))
                       .arg(listing.size)
                       .arg(listing.segments));
  // Ends as the first database still in place, or as the first deleted one if there is no other: A
  // deleted, then B and C in place, gives B.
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
      // With the volume path img/p1, 6 characters, and the root img/p1/cam/db, the cut falls after
      // 7, separator included, and leaves cam/db. The min keeps substr from throwing when the root
      // is no longer than the volume path; the name is then empty.
      database->setText(kNameColumn, Text(inside) + (found.deleted ? QStringLiteral(" (deleted)") : QString()));
      database->setData(kNameColumn, kDeletedRole, found.deleted);
      database->setToolTip(kNameColumn, Text(found.root));
      // Set before the push_back, while the size is still the index this root is about to get.
      database->setData(kNameColumn, kRootRole, static_cast<qulonglong>(roots_.size()));
      roots_.push_back(found.root);
      // A database still in place is offered before a deleted one.
      if (!first || (IsDeleted(first) && !found.deleted)) first = database;
    }
  }
  tree_->expandAll();
  for (int column = 0; column < kColumnCount; ++column) tree_->resizeColumnToContents(column);
  // Comes after roots_ is filled, because the change of current item runs UpdateOk, which looks
  // the path up there.
  tree_->setCurrentItem(first);
  emit Listed();
}

std::string ImageDialog::ChosenDatabase() const {
  const QTreeWidgetItem* item = tree_->currentItem();
  if (!item || !item->data(kNameColumn, kRootRole).isValid()) return {};
  const qulonglong index = item->data(kNameColumn, kRootRole).toULongLong();
  return index < roots_.size() ? roots_[index] : std::string();
}

bool ImageDialog::IsVerifying() const { return verifyJob_ && verifyJob_->IsRunning(); }

void ImageDialog::StartVerify() {
  if (IsVerifying() || format_.empty()) return;
  // A job runs once: each verification has its own.
  delete verifyJob_;
  verification_ = std::make_shared<Verification>();
  verifyJob_ = new BackgroundJob(this);
  connect(verifyJob_, &BackgroundJob::Tick, this, &ImageDialog::VerifyTick);
  connect(verifyJob_, &BackgroundJob::Finished, this, &ImageDialog::VerifyDone);
  verify_->setText(QStringLiteral("Cancel &Verify"));
  verifyProgress_->setValue(0);
  verifyProgress_->show();
  verifyLabel_->setText(QStringLiteral("Verifying the image..."));
  verifyJob_->Start([run = verification_, path = imagePath_, format = format_](const std::atomic<bool>& cancel) {
    ImageHashCheck check = CheckImageHash(
        path, format,
        [&run](std::uint64_t done, std::uint64_t total) {
          const std::lock_guard lock(run->mutex);
          run->done = done;
          run->total = total;
        },
        &cancel);
    // Locked only now, after the long read, so that VerifyTick does not have to wait for it.
    const std::lock_guard lock(run->mutex);
    run->check = std::move(check);
  });
}

void ImageDialog::CancelVerify() {
  if (!IsVerifying()) return;
  // This only asks the worker to stop; the button keeps its cancel text until VerifyDone.
  verifyJob_->Cancel();
  verifyLabel_->setText(QStringLiteral("Cancelling..."));
}

void ImageDialog::VerifyTick() {
  std::uint64_t done = 0, total = 0;
  {
    const std::lock_guard lock(verification_->mutex);
    done = verification_->done;
    total = verification_->total;
  }
  // 1 GiB of 4 GiB gives step 250. The total is 0 until progress is first reported, and dividing
  // by it then would fail.
  if (total > 0) verifyProgress_->setValue(static_cast<int>(done * kVerifySteps / total));
}

void ImageDialog::VerifyDone() {
  // The work's thread is gone: its result is this thread's alone now.
  const ImageHashCheck& check = verification_->check;
  verify_->setText(QStringLiteral("&Verify"));
  // The order counts: a cancelled check is reported first, and verified is dereferenced only once
  // it is known to hold a value. An empty verified means there is no verdict, which is not the
  // same as a mismatch.
  QString text = check.cancelled         ? QStringLiteral("Verification cancelled: the image was not read whole.")
                 : !check.verified       ? QStringLiteral("Not verified.")
                 : *check.verified       ? QStringLiteral("Verified: the image's media matches its stored %1.")
                                                 .arg(Text(check.hashes))
                                         : QStringLiteral("DOES NOT MATCH: the image's media differs from its stored %1.")
                                               .arg(Text(check.hashes));
  for (const std::string& note : check.notes) text += QLatin1Char('\n') + Text(note);
  verifyLabel_->setText(text);
  // The bar stands for the reading and not for the verdict, so a mismatch can fill it too.
  if (!check.cancelled && check.read) verifyProgress_->setValue(kVerifySteps);
  emit Verified();
}

void ImageDialog::UpdateOk() { buttons_->button(QDialogButtonBox::Ok)->setEnabled(!ChosenDatabase().empty()); }

}  // namespace merovin::ui
