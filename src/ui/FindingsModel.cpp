/*
 * Keeps check findings in a vector that only grows and serves them to Qt views as a flat table,
 * one row per finding. The display role goes to DisplayOf and the sort role to SortKeyOf, so a
 * sorting proxy has to be set to Qt::UserRole to get numeric order. Since rows are added at the
 * end and not removed, a row number keeps naming the same finding.
 */
#include "ui/FindingsModel.h"

#include <QApplication>
#include <QBrush>
#include <QStyle>

#include "records/ValueForms.h"

namespace merovin::ui {
namespace {

// In the order of ColumnId, which indexes it; a new column needs its title at the same place.
constexpr const char* kTitles[FindingsModel::kColumnCount] = {"Severity", "Check", "File", "Offset", "Block", "Message", "Type"};

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QVariant DisplayOf(const check::Finding& f, int column) {
  switch (column) {
    case FindingsModel::kSeverity: return Text(check::SeverityName(f.severity));
    case FindingsModel::kCheck: return Text(f.check);
    case FindingsModel::kFile: return Text(f.file);
    case FindingsModel::kOffset: return f.offset ? QString::number(*f.offset) : QString();
    case FindingsModel::kBlock: return f.blockId ? Text(FormatBlockId(*f.blockId)) : QString();
    case FindingsModel::kMessage: return Text(f.message);
    case FindingsModel::kType: return Text(db::TypeText(f.type));
    default: return {};
  }
}

// As text, offset 10 would sort before 9, and severities would sort by their names; here both sort
// as numbers. Columns without a key of their own sort by the text they show.
QVariant SortKeyOf(const check::Finding& f, int column) {
  switch (column) {
    case FindingsModel::kSeverity: return static_cast<int>(f.severity);
    case FindingsModel::kOffset: return f.offset ? static_cast<qlonglong>(*f.offset) : -1LL;
    case FindingsModel::kBlock: return f.blockId ? static_cast<qlonglong>(*f.blockId) : -1LL;
    case FindingsModel::kType: return f.type;
    default: return DisplayOf(f, column);
  }
}

}  // namespace

void FindingsModel::Append(std::vector<check::Finding> findings) {
  // An empty batch would announce a last row before the first, which beginInsertRows does not
  // allow. With 10 rows and 3 new findings, rows 10 to 12 are announced.
  if (findings.empty()) return;
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(findings.size()) - 1);
  findings_.insert(findings_.end(), std::make_move_iterator(findings.begin()), std::make_move_iterator(findings.end()));
  endInsertRows();
}

int FindingsModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and the cells of a table have no children.
  return parent.isValid() ? 0 : static_cast<int>(findings_.size());
}

int FindingsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant FindingsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const check::Finding& f = At(index.row());
  switch (role) {
    case Qt::DisplayRole: return DisplayOf(f, index.column());
    case Qt::UserRole: return SortKeyOf(f, index.column());
    case Qt::ToolTipRole: return index.column() == kMessage || index.column() == kFile ? DisplayOf(f, index.column()) : QVariant();
    case Qt::TextAlignmentRole:
      return index.column() == kOffset ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::DecorationRole:
      if (index.column() != kSeverity) return {};
      return QApplication::style()->standardIcon(f.severity == check::Severity::Error     ? QStyle::SP_MessageBoxCritical
                                                 : f.severity == check::Severity::Warning ? QStyle::SP_MessageBoxWarning
                                                                                          : QStyle::SP_MessageBoxInformation);
    default: return {};
  }
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The section is checked before it indexes kTitles; a vertical header gets no text from here.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount) return {};
  return QString::fromLatin1(kTitles[section]);
}

}  // namespace merovin::ui
