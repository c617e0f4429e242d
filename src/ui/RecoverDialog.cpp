/*
 * Collects the settings of a footage recovery and turns them into a request. Each change to a text
 * field runs Check(), which takes the first fault from Problem(), shows it and enables the OK
 * button only when there is none. Request() applies the same test before it reads the fields, so
 * button and result follow one set of rules.
 */
#include "ui/RecoverDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/TypedText.h"
#include "export/Selection.h"
#include "ui/LocalPaths.h"

namespace merovin::ui {
namespace {

std::optional<std::int64_t> TimeOf(const QLineEdit& edit) { return ParseTimeText(edit.text().trimmed().toStdString()); }

}  // namespace

RecoverDialog::RecoverDialog(const QString& source, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Recover Footage"));
  source_ = new QLineEdit(source, this);
  source_->setToolTip(QStringLiteral("A file (a raw device copy, a damaged data file) or a disk image's volume "
                                     "(\"disk.E01/p1\")"));
  scan_ = new QComboBox(this);
  scan_->addItems({QStringLiteral("Default (a volume's unallocated space, a file whole)"),
                   QStringLiteral("Unallocated space of the volume"), QStringLiteral("All bytes")});
  stream_ = new QLineEdit(this);
  stream_->setPlaceholderText(QStringLiteral("every stream; or {GUID}, or {GUID}, 0"));
  from_ = new QLineEdit(this);
  to_ = new QLineEdit(this);
  for (QLineEdit* edit : {from_, to_}) edit->setPlaceholderText(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
  problem_ = new QLabel(this);
  problem_->setWordWrap(true);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Source:"), source_);
  form->addRow(QStringLiteral("S&can:"), scan_);
  form->addRow(QStringLiteral("S&tream:"), stream_);
  form->addRow(QStringLiteral("&From:"), from_);
  form->addRow(QStringLiteral("T&o:"), to_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setText(QStringLiteral("&Recover..."));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The scan choice is not connected because Problem() does not read it.
  for (QLineEdit* edit : {source_, stream_, from_, to_}) connect(edit, &QLineEdit::textChanged, this, &RecoverDialog::Check);
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 72, sizeHint().height());
  // Comes last because it writes to problem_ and ok_; it sets the button for the initial source,
  // which was filled in before the signals were connected.
  Check();
}

QString RecoverDialog::Problem() const {
  if (source_->text().trimmed().isEmpty()) return QStringLiteral("Name the file or volume to scan.");
  const QString stream = stream_->text().trimmed();
  if (!stream.isEmpty() && !footage::ParseStreamPattern(stream.toStdString()))
    return QStringLiteral("The stream is a GUID, or a GUID and index (\"{GUID}, 0\").");
  // Blank is tested first, so an empty bound passes while unreadable text is refused.
  for (const QLineEdit* edit : {from_, to_})
    if (!edit->text().trimmed().isEmpty() && !TimeOf(*edit))
      return QStringLiteral("A time is 'yyyy/MM/dd HH:mm:ss', or ISO 8601 with its zone.");
  // The order is checked only when both bounds are given. Equal times pass; From 10:00:00 with To
  // 09:59:59 on the same day does not.
  const std::optional<std::int64_t> from = TimeOf(*from_), to = TimeOf(*to_);
  if (from && to && *to < *from) return QStringLiteral("To lies before From.");
  return {};
}

void RecoverDialog::Check() {
  const QString problem = Problem();
  problem_->setText(problem);
  ok_->setEnabled(problem.isEmpty());
}

// Leaves the output folder, the force flag and the clock for the caller to fill in.
std::optional<recover::RecoverRequest> RecoverDialog::Request() const {
  if (!Problem().isEmpty()) return std::nullopt;
  recover::RecoverRequest request;
  request.source = LocalPath(source_->text().trimmed());
  const int scan = scan_->currentIndex();
  // The numbers are positions in the constructor's addItems() list, so reordering it changes what
  // is scanned; index 0 falls through to Default, as would -1 for no selection.
  request.scan = scan == 1 ? recover::ScanScope::Unallocated : scan == 2 ? recover::ScanScope::All
                                                                          : recover::ScanScope::Default;
  request.stream = stream_->text().trimmed().toStdString();
  request.from = TimeOf(*from_);
  request.to = TimeOf(*to_);
  return request;
}

}  // namespace merovin::ui
