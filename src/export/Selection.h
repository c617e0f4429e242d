#pragma once
// What an export walks: the streams the request names, each with its blocks
// in chain order (a chain followed once, even when it loops), or the one
// block asked for.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/Database.h"
#include "records/Field.h"

namespace merovin::footage {

// A stream text as --stream takes it: a GUID (braces optional), then
// optionally the stream index after ",", ":" or "_" (blanks allowed).
struct StreamPattern {
  Tovi::Guid guid;
  std::optional<std::uint8_t> index;
  bool Matches(const records::StreamKey& key) const;
};
std::optional<StreamPattern> ParseStreamPattern(const std::string& text);

struct StreamJob {
  records::StreamKey key;
  std::vector<std::uint32_t> blocks;  // chain by chain, each in link order
  std::vector<std::string> problems;  // chain loops
};

// The jobs of the request's stream and block, in stream text order; empty
// when nothing matches. A bad stream text matches nothing.
std::vector<StreamJob> SelectStreams(const db::Database& database, const std::string& stream,
                                     std::optional<std::uint32_t> block);

// The stream's chains by the links of its data files' headers, each in link
// order, the chain with the earliest first block (by the schema's start time)
// first.
std::vector<db::Chain> StreamChains(const db::Database& database, const db::Database::Stream& stream);

// "{GUID}_0": a stream's part of the output file names.
std::string StreamFileStem(const records::StreamKey& key);

}  // namespace merovin::footage
