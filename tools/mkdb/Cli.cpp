#include "mkdb/Cli.h"

#include <CLI/CLI.hpp>

#include "mkdb/Database.h"
#include "nav/Separator.h"

namespace merovin::mkdb {

int RunMkdb(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  constexpr int kBadUsage = 2;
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
  app.add_flag("--damage", options.damage,
               "Damage some block files and the schema checksum, as a crash or a bad disk would");
  app.add_flag("--gaps", options.gaps,
               "Record with pauses (gaps of 2 s or more) and one step back of the first stream's clock (an "
               "overlap); the gaps and the overlap are listed");
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    app.exit(e, out, err);
    return kBadUsage;
  }
  if (options.damage && options.nodes < kMinDamageNodes) {
    err << "--damage needs --nodes " << kMinDamageNodes << " or more\n";
    return kBadUsage;
  }

  DatabaseSummary summary;
  std::string error;
  if (!WriteDatabaseTree(root, options, summary, error)) {
    err << "merovin-mkdb: " << error << "\n";
    return 1;
  }
  const std::string prefix = root.empty() || root.back() == kSeparator ? root : root + kSeparator;
  out << "schema:           " << prefix << summary.schemaFile << "\n"
      << "last write block: " << prefix << summary.lastWriteFile << "\n"
      << "blocks:           " << options.streams << " streams x " << options.blocks << " blocks, "
      << summary.blockFiles << " block files of " << options.nodes << " chunks each\n";
  for (const DamageNote& note : summary.damage) out << "damage: " << note.Describe() << "\n";
  for (const TimelineNote& note : summary.timeline) out << note.Describe() << "\n";
  return 0;
}

}  // namespace merovin::mkdb
