#pragma once
// The findings of a whole-database check as a table model: severity (with
// its icon), check id, file, offset, block, message and the database type
// (which a window shows for a tree of several types only). Sorting uses
// Qt::UserRole, where offsets and block ids are numbers and an absent one
// sorts first.
#include <QAbstractTableModel>
#include <vector>

#include "check/Checker.h"

namespace merovin::ui {

class FindingsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum ColumnId { kSeverity, kCheck, kFile, kOffset, kBlock, kMessage, kType, kColumnCount };

  using QAbstractTableModel::QAbstractTableModel;

  void Append(std::vector<check::Finding> findings);
  const check::Finding& At(int row) const { return findings_[static_cast<std::size_t>(row)]; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<check::Finding> findings_;
};

}  // namespace merovin::ui
