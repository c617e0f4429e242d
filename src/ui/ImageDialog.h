#pragma once
// File > Open Image: what a disk image holds, as a tree of its volumes (offset,
// length, filesystem) and the databases found in each (a deleted one marked),
// listed on a thread of its own. OK opens the chosen database.
#include <QDialog>
#include <QString>
#include <memory>
#include <string>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace merovin::ui {

class BackgroundJob;

class ImageDialog : public QDialog {
  Q_OBJECT
 public:
  enum Column { kNameColumn, kOffsetColumn, kLengthColumn, kFilesystemColumn, kColumnCount };

  ImageDialog(const std::string& imagePath, QWidget* parent = nullptr);
  ~ImageDialog() override;

  bool IsListing() const;
  // Why nothing can be opened from the image: it cannot be read, or it holds
  // no database. Empty while listing and when a database can be chosen.
  const QString& Problem() const { return problem_; }
  QTreeWidget* Tree() const { return tree_; }
  // The root of the chosen database, the path every command takes; empty
  // when no database row is chosen.
  std::string ChosenDatabase() const;

  // Verify reads the whole image on a thread of its own and compares it with
  // the hash it stores; enabled once listed, for an image that can store
  // one. Cancel (the same button while it runs) stops it.
  QPushButton* VerifyButton() const { return verify_; }
  QProgressBar* VerifyProgress() const { return verifyProgress_; }
  QLabel* VerifyLabel() const { return verifyLabel_; }
  bool IsVerifying() const;
  void StartVerify();
  void CancelVerify();

 signals:
  // The listing has ended: the tree is filled, or Problem() says why not.
  void Listed();
  // The verification has ended: VerifyLabel() says how.
  void Verified();

 private:
  struct Result;
  void Fill();
  void UpdateOk();
  struct Verification;
  void VerifyTick();
  void VerifyDone();

  std::string imagePath_;
  std::shared_ptr<Result> result_;
  BackgroundJob* job_ = nullptr;
  QLabel* status_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  QString problem_;
  std::vector<std::string> roots_;  // of the database rows
  std::string format_;              // of the image, once listed
  std::shared_ptr<Verification> verification_;
  BackgroundJob* verifyJob_ = nullptr;
  QPushButton* verify_ = nullptr;
  QProgressBar* verifyProgress_ = nullptr;
  QLabel* verifyLabel_ = nullptr;
};

}  // namespace merovin::ui
