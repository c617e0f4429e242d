#pragma once
// The bytes of the selected row at their file offsets, sixteen a line, each
// field in its own colour and named below the dump. Selecting a cell
// highlights its field's bytes; a click on a byte names its file offset.
#include <QPlainTextEdit>
#include <cstdint>
#include <vector>

#include "app/HexSpans.h"

namespace merovin::ui {

class HexPane : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit HexPane(QWidget* parent);

  void SetDump(const HexDump& dump);
  // No bytes; the text says why.
  void Clear(const QString& why);
  // Highlights the bytes of a field (width 0: none).
  void Highlight(std::uint64_t offset, std::uint32_t width);
  const HexDump& Dump() const { return dump_; }
  // The file offset of the byte at a point of the viewport, or -1.
  long long OffsetAt(const QPoint& point) const;
  // The text of the dump (for tests and copying).
  QString DumpText() const { return toPlainText(); }

 signals:
  void ByteClicked(unsigned long long offset);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // Character positions of the byte's two hex digits in the document.
  int PositionOfByte(std::size_t index) const;

  HexDump dump_;
};

}  // namespace merovin::ui
