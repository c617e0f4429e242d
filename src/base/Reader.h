#pragma once
// What a read-only source gives: an opened file read at an offset, and what
// a path names. The host's files are one kind of reader; the sources above
// this layer (src/source) add others, and FileIo reads any of them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tovi {

// What a reader is told of the reads to come (read-ahead advice).
enum class ReadAdvice : std::uint8_t {
  Sequential,  // read from start to end: read ahead further
  WillNeed,    // this range is read soon: start reading it
  DontNeed,    // this range was read and is not read again: leave it out of the cache
};

// An opened file. Only regular files open, so a reader never blocks or runs
// forever on a stream. Reads never change the file.
// Bytes [start, end) of a file.
struct ByteRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  bool operator==(const ByteRange&) const = default;
};

class Reader {
 public:
  virtual ~Reader() = default;
  // The file's present size in bytes (a file being written may grow).
  virtual std::uint64_t Size() const = 0;
  // Up to count bytes at offset; fewer only at the end of the file, on a
  // read error, or where a reused range (Reused()) begins: a read never gives
  // a byte of one.
  virtual std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const = 0;
  // The file's filesystem lists it as deleted (inside a disk image): its
  // bytes are what that filesystem still maps, which may no longer be all
  // of what was written.
  virtual bool Deleted() const { return false; }
  // The parts of a deleted file whose blocks its filesystem has since given
  // to another file, in file order, apart: what lies there is no longer this
  // file's, so it is never read as the file.
  virtual std::vector<ByteRange> Reused() const { return {}; }
  // Where the file's first byte lies on its disk (or in its disk image), in
  // bytes, when its filesystem tells: reading files in the order of their
  // places reads the disk in its own order. None when not known.
  virtual std::optional<std::uint64_t> Place() const { return std::nullopt; }
  // Advice on the reads to come over [offset, offset + length); length 0:
  // to the end of the file. Only a hint; readers that cannot use it ignore it.
  virtual void Advise(ReadAdvice, std::uint64_t /*offset*/, std::uint64_t /*length*/) const {}
};

enum class EntryKind : std::uint8_t {
  None,    // nothing there, or what is there cannot be learned
  File,    // a regular file: the only kind that opens
  Folder,  // lists
  Other,   // a FIFO, device, socket: never opens
};

// What a path names; a link counts as what it leads to.
struct EntryStat {
  EntryKind kind = EntryKind::None;
  std::uint64_t size = 0;                 // of a file; 0 for the other kinds
  std::optional<std::int64_t> modified;   // last write, microseconds since 1970 UTC, when known
  // Kind None only: true when the source says for sure that no entry of this
  // name is there; false when one is there that cannot be looked at (a link
  // leading nowhere, a folder without rights).
  bool missing = false;
  // Kind None only: why the kind is not known, as the system words it
  // ("No such file or directory").
  std::string error;
  // The filesystem marks the entry deleted but still lists it (inside a
  // disk image); its bytes are what the filesystem still maps.
  bool deleted = false;
};

// One entry of a folder.
struct FolderEntry {
  std::string name;
  EntryKind kind = EntryKind::None;
  bool deleted = false;  // listed by its filesystem, marked deleted (see EntryStat)
};

}  // namespace Tovi
