#include "app/ViewDispatch.h"

#include "views/BlobDataView.h"
#include "views/BlobEntryViews.h"
#include "views/LastWriteBlockView.h"
#include "views/SchemaView.h"

namespace merovin {

std::span<const ViewEntry> ViewTable() {
  static constexpr ViewEntry kViews[] = {
      {".scm", ViewKind::Schema, ShowSchemaFile},
      {".lbk", ViewKind::LastWriteBlock, ShowLastWriteBlockFile},
      {".bdx", ViewKind::BlobIndex, ShowBlobIndex},
      {".bdt", ViewKind::BlobData, ShowBlobData},
      {".btl", ViewKind::BlobTimeline, ShowBlobTimeline},
  };
  return kViews;
}

}  // namespace merovin
