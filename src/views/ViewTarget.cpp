#include "views/ViewTarget.h"

namespace merovin {

void AddHeaderColumns(Table& header) {
  header.AddColumn("Item", 100);
  header.AddColumn("Contents", 300);
}

void AddHeaderRows(Table& header, std::span<const HeaderField> fields, const std::uint8_t* record) {
  for (const HeaderField& f : fields)
    header.AddTextRow({std::string(f.label), FormatField(f.form, record + f.offset)});
}

void AddContentsColumns(Table& contents, const ContentsLayout& layout) {
  for (const ColumnSpec& c : layout.columns) contents.AddColumn(std::string(c.title), c.width);
  contents.SetLayout(&layout);
}

}  // namespace merovin
