#pragma once
// The find bar under the tables: the text, match case, whole cell, one column
// or all, highlight all matches, and how many rows match ("3 of 17"). It
// only asks; the window searches.
#include <QStringList>
#include <QWidget>

#include "app/RowSearch.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace merovin::ui {

class FindBar : public QWidget {
  Q_OBJECT
 public:
  explicit FindBar(QWidget* parent);

  QString Text() const;
  FindOptions Options() const;
  bool HighlightAll() const;
  // The contents list's column titles; the column chosen stays when its
  // title is still there.
  void SetColumns(const QStringList& titles);
  // "3 of 17", "17 matches" when the selected row is none of them, or "No
  // match"; nothing without a text.
  void ShowCount(const MatchCount& count);
  QString CountText() const;
  // The focus into the text, all of it selected.
  void FocusText();

  QLineEdit* TextBox() const { return text_; }
  QCheckBox* MatchCaseBox() const { return matchCase_; }
  QCheckBox* WholeCellBox() const { return wholeCell_; }
  QCheckBox* HighlightBox() const { return highlight_; }
  QComboBox* ColumnBox() const { return column_; }

 signals:
  // The text or a choice changed: search again from the selected row.
  void Changed();
  // Enter or a step button: the next (previous) match.
  void Step(bool forward);
  // Esc or the close button.
  void CloseRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLineEdit* text_ = nullptr;
  QCheckBox* matchCase_ = nullptr;
  QCheckBox* wholeCell_ = nullptr;
  QComboBox* column_ = nullptr;
  QCheckBox* highlight_ = nullptr;
  QLabel* count_ = nullptr;
};

}  // namespace merovin::ui
