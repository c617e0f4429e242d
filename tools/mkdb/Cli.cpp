/*
 * Turns the arguments into an Options, has WriteDatabaseTree write the database, and lists on out
 * the files and planted damage from the summary it gets back. Real-time recording branches off
 * before the parser exists. Usage errors, including an unusable clip, end with 2 before anything
 * is written, and a failed write ends with 1.
 */
#include "mkdb/Cli.h"

#include <CLI/CLI.hpp>

#include "mkdb/Database.h"
#include "mkdb/Footage.h"
#include "mkdb/Recorder.h"
#include "base/Separator.h"

namespace merovin::mkdb {

int RunMkdb(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  constexpr int kBadUsage = 2;
  // The parser below does not declare --record and would reject it as unknown, so argv is searched
  // first, at any position and in both the "--record ROOT" and "--record=ROOT" spellings.
  // RunRecord gets the whole argv and does its own parsing.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--record" || std::string_view(argv[i]).starts_with("--record="))
      return RunRecord(argc, argv, out, err);
  Options options;
  std::string root;
  CLI::App app{"Writes a demo database of a video recorder under OUT (OUT/Database/...).", "merovin-mkdb"};
  app.add_option("OUT", root, "Folder to write under; it must not hold a Database yet")->required();
  app.add_option("--streams", options.streams, "Recorded streams, one chain of blocks each")
      ->check(CLI::Range(1u, kMaxStreams))
      ->capture_default_str();
  app.add_option("--blocks", options.blocks, "Blocks per chain")
      ->check(CLI::Range(1u, kMaxBlocks))
      ->capture_default_str();
  app.add_option("--nodes", options.nodes, "Chunks per block")
      ->check(CLI::Range(1u, kMaxNodes))
      ->capture_default_str();
  app.add_option("--seed", options.seed, "The same seed writes the same bytes")->capture_default_str();
  app.add_option("--type", options.type, "Database type 1 to 4")->check(CLI::Range(1, 4))->capture_default_str();
  std::string footagePath;
  app.add_option("--footage", footagePath,
                 "A clip (H.264 or HEVC, Annex B: .h264 or .h265) whose frames every stream records, with "
                 "each frame's kind (I, P, B) as the clip has it");
  app.add_flag("--damage", options.damage,
               "Damage some block files and the schema checksum, as a crash or a bad disk would");
  app.add_option("--damage-kind", options.damageKinds,
                 "Damage that one check of `merovin-cli check` finds, named by its check id; repeat for more")
      ->check(CLI::IsMember(std::vector<std::string>(CheckDamageKinds().begin(), CheckDamageKinds().end())))
      ->type_name("CHECK");
  app.add_flag("--gaps", options.gaps,
               "Record with pauses (gaps of 2 s or more) and one step back of the first stream's clock (an "
               "overlap); the gaps and the overlap are listed");
  // CLI11 reports --help by throwing a Success, whose exit code is 0. For real errors exit()
  // prints the message, but its own code is dropped in favour of 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    app.exit(e, out, err);
    return kBadUsage;
  }
  // Limits that tie two options together cannot be a check on one option, so they wait until
  // parsing has filled both.
  if (options.damage && options.nodes < kMinDamageNodes) {
    err << "--damage needs --nodes " << kMinDamageNodes << " or more\n";
    return kBadUsage;
  }

  for (const std::string& kind : options.damageKinds) {
    // An empty string means the kind can be planted with these options; otherwise it is the
    // message to print.
    if (const std::string needs = CheckDamageNeeds(kind, options); !needs.empty()) {
      err << needs << "\n";
      return kBadUsage;
    }
  }

  DatabaseSummary summary;
  std::string error;
  std::optional<Footage> footage;
  if (!LoadFootageOption(footagePath, footage, err)) return kBadUsage;
  // options keeps only a pointer into the local footage, which therefore has to stay alive and
  // unchanged until WriteDatabaseTree returns.
  if (footage) options.footage = &*footage;
  if (!WriteDatabaseTree(root, options, summary, error)) {
    err << "merovin-mkdb: " << error << "\n";
    return 1;
  }
  // Adds a separator only where one is missing. An empty root stays empty, because a lone
  // separator would turn the printed paths into absolute ones.
  const std::string prefix = root.empty() || root.back() == kSeparator ? root : root + kSeparator;
  out << "schema:           " << prefix << summary.schemaFile << "\n"
      << "last write block: " << prefix << summary.lastWriteFile << "\n"
      << "blocks:           " << options.streams << " streams x " << options.blocks << " blocks, "
      << summary.blockFiles << " block files of " << options.nodes << " chunks each\n";
  for (const DamageNote& note : summary.damage) out << "damage: " << note.Describe() << "\n";
  for (const CheckDamageNote& note : summary.checkDamage.notes) out << "damage: " << note.Describe() << "\n";
  for (const TimelineNote& note : summary.timeline) out << note.Describe() << "\n";
  return 0;
}

}  // namespace merovin::mkdb
