/*
 * Presents a Table to Qt's views as a flat, read-only model. Cell texts, colours and alignment are
 * worked out anew each time a view asks through data(), and none are kept. SetHighlight stores
 * what to search for and has the views repaint, while Reorder carries persistent indexes over to
 * their rows' new places; it does not itself move rows in the table.
 */
#include "ui/TableModel.h"

#include <QColor>
#include <climits>

namespace merovin::ui {
namespace {

// Qt counts rows and columns in int; a table beyond INT_MAX is cut off there instead of turning
// negative.
int Clamped(std::size_t n) { return n > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n); }

// A found cell: yellow, with dark text on any palette.
const QColor kHighlightBack(0xff, 0xe8, 0x6a);
const QColor kHighlightText(0x20, 0x20, 0x20);

}  // namespace

TableModel::TableModel(const Table& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {}

// Cells have no children, so a valid parent has no rows; columnCount follows the same rule.
int TableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Clamped(table_.RowCount());
}

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Clamped(table_.ColumnCount());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole: {
      // The text may point into this buffer, so the buffer must live until the QString has copied
      // it.
      CellBuffer cell;
      const std::string_view text =
          table_.Cell(static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column()), cell);
      return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment((IsNumberColumn(index.column()) ? Qt::AlignRight : Qt::AlignLeft) |
                                               Qt::AlignVCenter));
    case Qt::BackgroundRole:
      // The find colour goes before the broken one, and ForegroundRole must ask in the same order,
      // or a found cell in a broken row would mix the two pairs.
      if (IsHighlighted(index)) return kHighlightBack;
      // Broken rows stand out in a light red.
      if (IsBrokenRow(index.row())) return QColor(0xff, 0xd8, 0xd8);
      return {};
    case Qt::ForegroundRole:
      // Both carry dark text of their own: a dark palette's light text
      // would vanish on them.
      if (IsHighlighted(index)) return kHighlightText;
      if (IsBrokenRow(index.row())) return QColor(Qt::black);
      return {};
    default:
      return {};
  }
}

// The row is checked against the table before its record is read; a row outside it counts as not
// broken.
bool TableModel::IsBrokenRow(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < table_.RowCount() &&
         (table_.Record(static_cast<std::size_t>(row)).flags & kRowBroken);
}

bool TableModel::IsNumberColumn(int column) const {
  const ContentsLayout* layout = table_.Layout();
  if (!layout || column < 0 || static_cast<std::size_t>(column) >= layout->columns.size()) return false;
  const ColumnSpec& spec = layout->columns[static_cast<std::size_t>(column)];
  // Row numbers and offsets are numbers whatever their form says; other columns go by their form.
  if (spec.source == CellSource::RowNumber || spec.source == CellSource::RowOffset) return true;
  switch (spec.form) {
    case Form::Dec32:
    case Form::Dec8:
    case Form::GroupedS32:
    case Form::GroupedU32:
    case Form::GroupedS64:
      return true;
    default:
      return false;
  }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || static_cast<std::size_t>(section) >= table_.ColumnCount())
    return {};
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(table_.GetColumn(static_cast<std::size_t>(section)).title);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
      return {};
  }
}

void TableModel::SetHighlight(const std::string& text, const FindOptions& options) {
  // The same search again costs no repaint. An option added to FindOptions that changes what
  // matches must be compared here too.
  if (text == highlightText_ && options.matchCase == highlightOptions_.matchCase &&
      options.wholeCell == highlightOptions_.wholeCell && options.column == highlightOptions_.column)
    return;
  highlightText_ = text;
  highlightOptions_ = options;
  // An empty table has no corner cells to name. Only the colour roles are announced, as the texts
  // stay the same.
  if (rowCount() > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole, Qt::ForegroundRole});
}

bool TableModel::IsHighlighted(const QModelIndex& index) const {
  if (highlightText_.empty() || !index.isValid()) return false;
  // A negative column searches them all.
  if (highlightOptions_.column >= 0 && index.column() != highlightOptions_.column) return false;
  const auto row = static_cast<std::size_t>(index.row());
  const auto column = static_cast<std::size_t>(index.column());
  if (row >= table_.RowCount() || column >= table_.ColumnCount()) return false;
  CellBuffer cell;
  return CellMatches(std::string(table_.Cell(row, column, cell)), highlightText_, highlightOptions_);
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// Turns the order around: {2, 0, 1} says new row 0 was old row 2, and gives {1, 2, 0}, so old row
// 0 is now row 1. An old row that is not named stays -1, and one out of range is skipped.
std::vector<int> NewRowsOf(const std::vector<std::size_t>& oldRowOfNewRow) {
  std::vector<int> newRowOf(oldRowOfNewRow.size(), -1);
  for (std::size_t row = 0; row < oldRowOfNewRow.size(); ++row)
    if (oldRowOfNewRow[row] < newRowOf.size()) newRowOf[oldRowOfNewRow[row]] = static_cast<int>(row);
  return newRowOf;
}

int NewRowOf(const std::vector<int>& newRowOf, int old) {
  return old >= 0 && static_cast<std::size_t>(old) < newRowOf.size() ? newRowOf[static_cast<std::size_t>(old)] : -1;
}

// Qt needs this order: announce the change, move the persistent indexes, then report it done.
// Without the move, a selection would stay at its row numbers and end up on other records.
void TableModel::Reorder(const std::vector<std::size_t>& oldRowOfNewRow) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const std::vector<int> newRowOf = NewRowsOf(oldRowOfNewRow);
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before) {
    const int now = NewRowOf(newRowOf, index.row());
    // A row that is gone gets an invalid index instead of being left out, because both lists must
    // match entry by entry.
    after.push_back(now >= 0 ? this->index(now, index.column()) : QModelIndex());
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace merovin::ui
