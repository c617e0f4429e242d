#pragma once

namespace merovin {

// Which view last filled the tables.
enum class ViewKind { None = 0, Schema = 1, LastWriteBlock = 2, BlobIndex = 3, BlobData = 4, BlobTimeline = 5 };

const char* ViewKindName(ViewKind kind);

}  // namespace merovin
