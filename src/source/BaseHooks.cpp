// The base layer's ways to a file by its path, answered by the source that
// claims the path (see base/FileIo.h for why they are defined here).
#include "base/FileIo.h"
#include "source/Source.h"

namespace Tovi {

int FileIo::Open(const std::string& path, std::uint32_t, std::uint32_t, std::uint32_t) {
  // The access, share and disposition are accepted for the record: every
  // source opens read-only, sharing with every other program.
  return Open(merovin::source::Open(path));
}

namespace FileSys {
int IsExistFile(const std::string& path) { return merovin::source::Stat(path).kind == EntryKind::File ? 1 : 0; }

int IsExistFolder(const std::string& path) {
  return merovin::source::Stat(path).kind == EntryKind::Folder ? 1 : 0;
}
}  // namespace FileSys

}  // namespace Tovi
