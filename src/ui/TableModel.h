#pragma once
// One of the controller's two tables as a Qt item model. It copies nothing:
// the view asks for the texts of the cells it shows, and the table forms
// them then.
#include <QAbstractTableModel>
#include <cstddef>
#include <string>
#include <vector>

#include "app/RowSearch.h"
#include "views/Table.h"

namespace merovin::ui {

// For each row before a sort, its row after it (-1 for none), from the sort's
// answer: for each new row, the row it was before.
std::vector<int> NewRowsOf(const std::vector<std::size_t>& oldRowOfNewRow);
// The new row of an old one; -1 for -1 and for rows outside.
int NewRowOf(const std::vector<int>& newRowOf, int old);

class TableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  TableModel(const Table& table, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Around the controller's emptying and refilling of the table.
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  // The rows were sorted: for each new row, the row it was before. Selection
  // and the current row follow their rows.
  void Reorder(const std::vector<std::size_t>& oldRowOfNewRow);
  // The cells that match the text stand out (the find bar's highlight all);
  // an empty text marks none.
  void SetHighlight(const std::string& text, const FindOptions& options);
  bool IsHighlighted(const QModelIndex& index) const;

 private:
  // Numbers stand right-aligned, so that their digits line up.
  bool IsBrokenRow(int row) const;
  bool IsNumberColumn(int column) const;

  const Table& table_;
  std::string highlightText_;
  FindOptions highlightOptions_;
};

}  // namespace merovin::ui
