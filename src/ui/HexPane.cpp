/*
 * Renders a byte dump as plain text and maps between file offsets and character positions in it.
 * SetDump writes and colours the text, Highlight marks a range over it, and OffsetAt goes the
 * other way, from a mouse point to an offset. They depend on one line layout: kOffsetChars
 * characters of offset, three characters per byte, then the printable text. A change to that
 * layout has to be made in SetDump, PositionOfByte and OffsetAt together.
 */
#include "ui/HexPane.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>

namespace merovin::ui {
namespace {

constexpr int kBytesPerLine = 16;
constexpr int kOffsetChars = 12;  // "%010llx" and two spaces

// Light field colours that dark text stays readable on, in turn.
const QColor kFieldColours[] = {QColor(0xff, 0xe0, 0xa0), QColor(0xc8, 0xe6, 0xff), QColor(0xd4, 0xf5, 0xc8),
                                QColor(0xf5, 0xd0, 0xf0), QColor(0xe0, 0xe0, 0xe0), QColor(0xff, 0xcc, 0xc0)};
const QColor kHighlight(0x30, 0x70, 0xd0);

QString Hex(std::uint64_t value, int digits) { return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')); }

}  // namespace

HexPane::HexPane(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Without text interaction the mouse selects no text, so a press serves as a click on a byte.
  setTextInteractionFlags(Qt::NoTextInteraction);
  viewport()->setCursor(Qt::PointingHandCursor);
}

int HexPane::PositionOfByte(std::size_t index) const {
  const QTextBlock block = document()->findBlockByNumber(static_cast<int>(index / kBytesPerLine));
  return block.position() + kOffsetChars + 3 * static_cast<int>(index % kBytesPerLine);
}

void HexPane::SetDump(const HexDump& dump) {
  dump_ = dump;
  QStringList lines;
  for (std::size_t at = 0; at < dump.bytes.size(); at += kBytesPerLine) {
    QString line = Hex(dump.offset + at, 10) + QStringLiteral("  ");
    QString text;
    // Runs to the full 16 even on a short last line, where blanks keep the text column aligned.
    for (std::size_t i = at; i < at + kBytesPerLine; ++i) {
      if (i < dump.bytes.size()) {
        line += Hex(dump.bytes[i], 2) + QLatin1Char(' ');
        text += dump.bytes[i] >= 0x20 && dump.bytes[i] < 0x7f ? QChar(dump.bytes[i]) : QChar('.');
      } else {
        line += QStringLiteral("   ");
      }
    }
    lines << line + QLatin1Char(' ') + text;
  }
  lines << QString();
  for (const HexField& field : dump.fields)
    lines << Hex(field.offset, 10) + QStringLiteral("  +%1  ").arg(field.width) + QString::fromStdString(field.name);
  if (dump.bytesNotShown > 0)
    lines << QStringLiteral("... %1 more bytes of this row follow in the file, not shown").arg(dump.bytesNotShown);
  setPlainText(lines.join(QLatin1Char('\n')));

  // Each field's bytes and its line below the dump in one colour.
  const int firstFieldLine = static_cast<int>((dump.bytes.size() + kBytesPerLine - 1) / kBytesPerLine) + 1;
  for (std::size_t k = 0; k < dump.fields.size(); ++k) {
    QTextCharFormat format;
    format.setBackground(kFieldColours[k % std::size(kFieldColours)]);
    // The field colours are light: their text is dark under any palette.
    format.setForeground(QColor(Qt::black));
    const HexField& field = dump.fields[k];
    for (std::uint64_t at = field.offset; at < field.offset + field.width; ++at) {
      // A field may reach outside the bytes shown. The lower bound is tested first because the
      // unsigned subtraction would wrap.
      if (at < dump.offset || at - dump.offset >= dump.bytes.size()) continue;
      QTextCursor cursor(document());
      cursor.setPosition(PositionOfByte(static_cast<std::size_t>(at - dump.offset)));
      cursor.setPosition(cursor.position() + 2, QTextCursor::KeepAnchor);
      cursor.mergeCharFormat(format);
    }
    QTextCursor line(document()->findBlockByNumber(firstFieldLine + static_cast<int>(k)));
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    line.mergeCharFormat(format);
  }
  setExtraSelections({});
}

void HexPane::Clear(const QString& why) {
  // With dump_ emptied, Highlight marks nothing and OffsetAt gives -1 over the message.
  dump_ = {};
  setPlainText(why);
  setExtraSelections({});
}

// Extra selections lie over the text and leave its field colours as they are, so a call replaces
// the last highlight without colouring the dump again.
void HexPane::Highlight(std::uint64_t offset, std::uint32_t width) {
  QList<QTextEdit::ExtraSelection> selections;
  for (std::uint64_t at = offset; at < offset + width; ++at) {
    if (at < dump_.offset || at - dump_.offset >= dump_.bytes.size()) continue;
    QTextEdit::ExtraSelection selection;
    selection.cursor = QTextCursor(document());
    selection.cursor.setPosition(PositionOfByte(static_cast<std::size_t>(at - dump_.offset)));
    selection.cursor.setPosition(selection.cursor.position() + 2, QTextCursor::KeepAnchor);
    selection.format.setBackground(kHighlight);
    selection.format.setForeground(Qt::white);
    selections.push_back(selection);
  }
  setExtraSelections(selections);
  if (!selections.isEmpty()) {
    // The selections run in rising offset order, so a field longer than the view is scrolled to
    // its first byte shown.
    QTextCursor first = selections.front().cursor;
    setTextCursor(first);
    ensureCursorVisible();
  }
}

// Seven characters past the offset column gives 7 / 3 = 2, the line's third byte; the space after
// a byte counts as that byte. The printable text lies beyond 3 * 16 and gives -1, and the lines
// below the dump fail the size test.
long long HexPane::OffsetAt(const QPoint& point) const {
  const QTextCursor cursor = cursorForPosition(point);
  const int line = cursor.blockNumber();
  const int column = cursor.positionInBlock() - kOffsetChars;
  if (column < 0 || column >= 3 * kBytesPerLine) return -1;
  const std::size_t index = static_cast<std::size_t>(line) * kBytesPerLine + static_cast<std::size_t>(column / 3);
  if (index >= dump_.bytes.size()) return -1;
  return static_cast<long long>(dump_.offset + index);
}

void HexPane::mousePressEvent(QMouseEvent* event) {
  const long long offset = OffsetAt(event->position().toPoint());
  if (offset >= 0) emit ByteClicked(static_cast<unsigned long long>(offset));
  QPlainTextEdit::mousePressEvent(event);
}

}  // namespace merovin::ui
