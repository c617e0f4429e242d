#include "mkdb/Layout.h"

#include <array>
#include <cassert>
#include <cstdio>

#include "nav/Separator.h"
#include "views/ValueForms.h"

namespace merovin::mkdb {

Tovi::Guid DatabaseTypeGuid(int type) {
  static constexpr std::array<const char*, 4> kTypes = {
      "E87A4A62-7DC1-4565-87C9-0C98E44E7E35", "91D3E79C-BBF1-478F-BB4C-82AEB4C047B9",
      "5DF1C0FE-6778-4259-8B76-E8770D5EE68C", "7EE41ED9-A1CE-4F4F-9E38-036D7B7E6FB3"};
  assert(type >= 1 && type <= 4);
  Tovi::Guid guid;
  Tovi::Guid::Parse(kTypes[static_cast<std::size_t>(type - 1)], guid);
  return guid;
}

std::string TypeFolder(int type) {
  return std::string("Database") + kSeparator + DatabaseTypeGuid(type).ToString(1);
}

std::string SchemaFile(int type, const char* extension) {
  return TypeFolder(type) + kSeparator + "Schema" + kSeparator + "Database" + extension;
}

std::string BlockFile(int type, std::uint32_t blockId, const char* extension) {
  // The folder is named after the low half alone, the file after the whole id.
  char folder[16];
  std::snprintf(folder, sizeof folder, "%04u", static_cast<unsigned>(blockId & 0xFFFFu));
  return TypeFolder(type) + kSeparator + "Data" + kSeparator + folder + kSeparator + FormatBlockId(blockId) +
         extension;
}

}  // namespace merovin::mkdb
