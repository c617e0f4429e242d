#pragma once
// What a file view fills: the two tables, and a way to show a message box.
#include <string>

#include "views/Table.h"

namespace merovin {

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // A message box with the stop icon, an OK button and the program's name as
  // caption.
  virtual void ShowMessage(const std::string& text) = 0;
};

struct ViewTarget {
  Table& header;
  Table& contents;
  MessageSink& messages;
};

// The header list's two columns, the same in every view.
void AddHeaderColumns(Table& header);
// Appends one "Item" / "Contents" row per field of a fixed header.
void AddHeaderRows(Table& header, std::span<const HeaderField> fields, const std::uint8_t* record);
// Adds the contents list's columns of a layout and makes it the list's layout.
void AddContentsColumns(Table& contents, const ContentsLayout& layout);

}  // namespace merovin
