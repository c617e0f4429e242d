/*
 * Builds a row of search controls and turns what the user does with them into the signals Changed,
 * Step and CloseRequested. The receiver reads Text, Options and HighlightAll, does the search and
 * hands the result back through ShowCount. The state lives in the widgets themselves, so there is
 * no second copy to keep in step with them. SetColumns refills the column list without emitting
 * Changed.
 */
#include "ui/FindBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <initializer_list>

namespace merovin::ui {
namespace {

constexpr int kTextWidthChars = 28;  // the text box holds a block id or two

// The tip doubles as the accessible name, since the button has an icon and no text for a screen
// reader to say.
QToolButton* StepButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& tip) {
  auto* button = new QToolButton(parent);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

FindBar::FindBar(QWidget* parent) : QWidget(parent) {
  setAccessibleName(QStringLiteral("Find bar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);

  auto* label = new QLabel(QStringLiteral("Fi&nd:"), this);
  text_ = new QLineEdit(this);
  text_->setAccessibleName(QStringLiteral("Find text"));
  text_->setClearButtonEnabled(true);
  text_->setAcceptDrops(false);  // drops go to the dialog
  text_->setMinimumWidth(text_->fontMetrics().averageCharWidth() * kTextWidthChars);
  label->setBuddy(text_);
  QToolButton* previous = StepButton(this, QStyle::SP_ArrowUp, QStringLiteral("Find Previous (Shift+F3)"));
  QToolButton* next = StepButton(this, QStyle::SP_ArrowDown, QStringLiteral("Find Next (F3)"));
  matchCase_ = new QCheckBox(QStringLiteral("Match &case"), this);
  wholeCell_ = new QCheckBox(QStringLiteral("&Whole cell"), this);
  auto* columnLabel = new QLabel(QStringLiteral("C&olumn:"), this);
  column_ = new QComboBox(this);
  column_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  column_->addItem(QStringLiteral("All"));
  columnLabel->setBuddy(column_);
  highlight_ = new QCheckBox(QStringLiteral("Highlight &all"), this);
  count_ = new QLabel(this);
  QToolButton* close = StepButton(this, QStyle::SP_DialogCloseButton, QStringLiteral("Close the find bar (Esc)"));

  // The layout runs in the order the widgets were created, which is also Qt's default tab order;
  // create a new control at the place where it is to appear.
  for (QWidget* widget : std::initializer_list<QWidget*>{label, text_, previous, next, matchCase_, wholeCell_,
                                                         columnLabel, column_, highlight_, count_})
    row->addWidget(widget);
  row->addStretch(1);
  row->addWidget(close);

  connect(text_, &QLineEdit::textChanged, this, &FindBar::Changed);
  connect(text_, &QLineEdit::returnPressed, this, [this] { emit Step(true); });
  connect(previous, &QToolButton::clicked, this, [this] { emit Step(false); });
  connect(next, &QToolButton::clicked, this, [this] { emit Step(true); });
  for (QCheckBox* box : {matchCase_, wholeCell_, highlight_}) connect(box, &QCheckBox::toggled, this, &FindBar::Changed);
  connect(column_, &QComboBox::currentIndexChanged, this, &FindBar::Changed);
  connect(close, &QToolButton::clicked, this, &FindBar::CloseRequested);
}

QString FindBar::Text() const { return text_->text(); }

FindOptions FindBar::Options() const {
  FindOptions options;
  options.matchCase = matchCase_->isChecked();
  options.wholeCell = wholeCell_->isChecked();
  // Entry 0, All, becomes -1, and entry 3 becomes 2, an index into the titles given to SetColumns.
  options.column = column_->currentIndex() - 1;  // the first entry is every column
  return options;
}

bool FindBar::HighlightAll() const { return highlight_->isChecked(); }

void FindBar::SetColumns(const QStringList& titles) {
  // Remembered by title and not by index, since the same column may sit elsewhere in the new list;
  // empty stands for All.
  const QString chosen = column_->currentIndex() > 0 ? column_->currentText() : QString();
  QStringList now;
  for (int i = 1; i < column_->count(); ++i) now << column_->itemText(i);
  if (now == titles) return;
  // Removing and adding entries can move the current index; unblocked, that would emit Changed
  // while the list is half built.
  const QSignalBlocker quiet(column_);
  while (column_->count() > 1) column_->removeItem(1);
  column_->addItems(titles);
  // With the titles Id, Type and Size, and Type chosen before, indexOf gives 1 and entry 2 is
  // selected. A title that is gone gives -1, which selects entry 0, All.
  const int again = chosen.isEmpty() ? -1 : static_cast<int>(titles.indexOf(chosen));
  column_->setCurrentIndex(again + 1);
}

// The order of the tests matters: an empty text clears the label whatever count holds, and place
// is looked at only once there is a match. Place counts from 1; 0 says the selected row is not
// among the matches.
void FindBar::ShowCount(const MatchCount& count) {
  if (text_->text().isEmpty())
    count_->clear();
  else if (count.matches == 0)
    count_->setText(QStringLiteral("No match"));
  else if (count.place == 0)
    count_->setText(count.matches == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(count.matches));
  else
    count_->setText(QStringLiteral("%1 of %2").arg(count.place).arg(count.matches));
}

QString FindBar::CountText() const { return count_->text(); }

void FindBar::FocusText() {
  text_->setFocus(Qt::ShortcutFocusReason);
  // With the old text selected, typing replaces it.
  text_->selectAll();
}

void FindBar::keyPressEvent(QKeyEvent* event) {
  // Keys its controls leave: Esc closes the bar and ends nothing else; Enter
  // stays here and does not go on to the dialog.
  switch (event->key()) {
    case Qt::Key_Escape:
      emit CloseRequested();
      return event->accept();
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return event->accept();
    default:
      QWidget::keyPressEvent(event);
  }
}

}  // namespace merovin::ui
