#include "app/ViewDispatch.h"

#include "views/LastWriteBlockView.h"
#include "views/SchemaView.h"

namespace merovin {

std::span<const ViewEntry> ViewTable() {
  static constexpr ViewEntry kViews[] = {
      {".scm", ViewKind::Schema, ShowSchemaFile},
      {".lbk", ViewKind::LastWriteBlock, ShowLastWriteBlockFile},
  };
  return kViews;
}

}  // namespace merovin
