/*
 * Ties each kind of file to its view kind and to the function that fills the tables from a path.
 */
#include "app/ViewDispatch.h"

#include "views/BlobDataView.h"
#include "views/BlobEntryViews.h"
#include "views/LastWriteBlockView.h"
#include "views/SchemaView.h"

namespace merovin {

std::span<const ViewEntry> ViewTable() {
  // Static, because the returned span only points at the array, which must outlive the call.
  static constexpr ViewEntry kViews[] = {
      {kinds::FileKind::Schema, ViewKind::Schema, ShowSchemaFile},
      {kinds::FileKind::LastWriteBlock, ViewKind::LastWriteBlock, ShowLastWriteBlockFile},
      {kinds::FileKind::BlobIndex, ViewKind::BlobIndex, ShowBlobIndex},
      {kinds::FileKind::BlobData, ViewKind::BlobData, ShowBlobData},
      {kinds::FileKind::BlobTimeline, ViewKind::BlobTimeline, ShowBlobTimeline},
  };
  return kViews;
}

}  // namespace merovin
