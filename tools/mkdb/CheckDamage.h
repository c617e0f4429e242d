#pragma once
// The damage of --damage-kind: one kind per check of the whole-database
// check, each named after the check that must find it. Each is written into
// the file images after they are built, and a note says where the check
// must report it. Without a kind, nothing here touches a byte.
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mkdb/BlockFiles.h"
#include "mkdb/Options.h"
#include "mkdb/Plan.h"

namespace merovin::mkdb {

// Where a check must report a damage of --damage-kind.
struct CheckDamageNote {
  std::string check;                    // the check id, which is the kind's name
  std::string file;                     // relative to the output folder
  std::optional<std::uint64_t> offset;  // none where the finding has none
  std::optional<std::uint32_t> blockId;
  std::string Describe() const;
};

// What the damage does to the files besides their bytes.
struct CheckDamage {
  std::vector<CheckDamageNote> notes;
  std::set<std::string> leftOut;  // files not written at all
  std::set<std::string> folders;  // files written as an empty folder instead
  // Files written besides the database's own, by their paths.
  std::vector<std::pair<std::string, Bytes>> extra;
};

// Every kind, in the order of the checks.
std::span<const std::string_view> CheckDamageKinds();
// Empty when the options can carry the kind, else why not ("needs --blocks 2").
std::string CheckDamageNeeds(std::string_view kind, const Options& options);

// Each applies the options' kinds that hit that file.
void DamageBlockFiles(const Plan& plan, std::uint32_t b, BlockImages& images, CheckDamage& damage);
void DamageSchemaFile(const Plan& plan, Bytes& schema, CheckDamage& damage);
void DamageLastWriteFile(const Plan& plan, Bytes& lastWrite, CheckDamage& damage);

}  // namespace merovin::mkdb
