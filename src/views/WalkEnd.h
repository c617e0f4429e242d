#pragma once
#include <cstdint>

namespace merovin {

// Why a walk over a file's records ended.
enum class WalkEnd : std::uint8_t {
  // The normal end: the next record starts past nLastNodeOffset, or every
  // record the header counts was read.
  PastLast,
  FileEnded,   // the file does not hold in full a record the header still names
  CutShort,    // the file ended within a node's stream infos
  NoNextNode,  // the scan behind a broken node found no further node
  Stopped,     // the visitor asked to stop
};

}  // namespace merovin
