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

 signals:
  // The listing has ended: the tree is filled, or Problem() says why not.
  void Listed();

 private:
  struct Result;
  void Fill();
  void UpdateOk();

  std::string imagePath_;
  std::shared_ptr<Result> result_;
  BackgroundJob* job_ = nullptr;
  QLabel* status_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  QString problem_;
  std::vector<std::string> roots_;  // of the database rows
};

}  // namespace merovin::ui
