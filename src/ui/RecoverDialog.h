#pragma once
// The choices of a recovery before its folder is asked for: the source to
// scan (a file, or a disk image's volume such as "disk.E01/p1"), what of a
// volume is scanned, and the stream and times to keep. OK stays refused
// while a time cannot be read or the source is empty.
#include <QDialog>

#include "recover/Recover.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace merovin::ui {

class RecoverDialog : public QDialog {
  Q_OBJECT
 public:
  // The source given first; the other choices start empty (every stream,
  // every time, the scan's default).
  explicit RecoverDialog(const QString& source, QWidget* parent = nullptr);

  QLineEdit* SourceEdit() const { return source_; }
  // Scan: 0 the source's default, 1 unallocated, 2 all.
  QComboBox* ScanBox() const { return scan_; }
  QLineEdit* StreamEdit() const { return stream_; }
  QLineEdit* FromEdit() const { return from_; }
  QLineEdit* ToEdit() const { return to_; }
  QPushButton* OkButton() const { return ok_; }
  QLabel* ProblemLabel() const { return problem_; }

  // The choices made into a request (its folder not yet set); none while
  // they cannot be read.
  std::optional<recover::RecoverRequest> Request() const;

 private:
  // Why the choices cannot be taken; empty when they can.
  QString Problem() const;
  void Check();

  QLineEdit* source_ = nullptr;
  QComboBox* scan_ = nullptr;
  QLineEdit* stream_ = nullptr;
  QLineEdit* from_ = nullptr;
  QLineEdit* to_ = nullptr;
  QLabel* problem_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace merovin::ui
