#pragma once
// What merovin-mkdb is asked to write.
#include <cstdint>
#include <string>
#include <vector>

namespace merovin::mkdb {

struct Footage;

struct Options {
  std::uint32_t streams = 3;  // recorded streams, each one chain of blocks
  std::uint32_t blocks = 4;   // blocks per chain
  std::uint32_t nodes = 50;   // chunks per block
  std::uint64_t seed = 1;     // one seed, one database, byte for byte
  int type = 1;               // database type 1 to 4
  bool damage = false;        // add the damage listed by DamageNote
  // A real clip whose frames every stream records in place of made-up
  // bytes (Footage.h); none: the made-up frames.
  const Footage* footage = nullptr;
  // --damage-kind: damage that one check of the whole-database check finds,
  // named by its check id (CheckDamage.h)
  std::vector<std::string> damageKinds;
  bool gaps = false;          // pauses and a clock step back, listed by TimelineNote
};

// Bounds that keep every block id half below 10000 and every block file well
// inside the 2 GiB that signed 32-bit node offsets can reach.
constexpr std::uint32_t kMaxStreams = 64;
constexpr std::uint32_t kMaxBlocks = 1000;
constexpr std::uint32_t kMaxNodes = 20000;
// Damage lies in chunks 2 to 9 of a block, so a damaged database needs them.
constexpr std::uint32_t kMinDamageNodes = 10;

}  // namespace merovin::mkdb
