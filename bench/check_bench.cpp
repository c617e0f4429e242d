// The whole-database check of a database of more than 1 GB beside the fills
// of every view over the same files (each file shown as its own view shows
// it, no text formed), in the same run with a warm cache. The check should
// take at most 1.5 times the fills.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "base/FileIo.h"
#include "check/Checker.h"
#include "mkdb/Database.h"
#include "views/BlobDataView.h"
#include "views/BlobEntryViews.h"
#include "views/LastWriteBlockView.h"
#include "views/SchemaView.h"

namespace merovin::bench {
namespace {

namespace fs = std::filesystem;

// 8 streams x 16 blocks x 6000 chunks: about 1.1 GB. Written once into the
// temporary folder and kept while the marker names these options.
mkdb::Options LargeOptions() {
  mkdb::Options o;
  o.streams = 8, o.blocks = 16, o.nodes = 6000, o.seed = 3;
  return o;
}

struct LargeDatabase {
  std::string root;
  std::vector<std::string> files;
  std::uint64_t bytes = 0;
};

const LargeDatabase& Large() {
  static const LargeDatabase db = [] {
    LargeDatabase d;
    d.root = (fs::temp_directory_path() / "merovin-bench-check-db").string();
    const std::string marker = d.root + "/written-8x16x6000-seed3";
    if (!fs::exists(marker)) {
      fs::remove_all(d.root);
      mkdb::DatabaseSummary summary;
      std::string error;
      if (!mkdb::WriteDatabaseTree(d.root, LargeOptions(), summary, error)) std::abort();
      std::ofstream(marker).put('\n');
    }
    for (const auto& e : fs::recursive_directory_iterator(d.root + "/Database"))
      if (e.is_regular_file()) {
        d.files.push_back(e.path().string());
        d.bytes += e.file_size();
      }
    // Warm: every byte once through the page cache before anything is timed.
    std::vector<std::uint8_t> buffer(1 << 20);
    for (const std::string& path : d.files) {
      Tovi::FileIo file;
      file.Open(path);
      while (file.Read(buffer.data(), buffer.size()) > 0) {
      }
    }
    return d;
  }();
  return db;
}

class CountingSink : public MessageSink {
 public:
  void ShowMessage(const std::string&) override {}
};

void ViewFillsOfAllFiles(benchmark::State& state) {
  const LargeDatabase& d = Large();
  Table header, contents;
  CountingSink sink;
  ViewTarget target{header, contents, sink};
  std::uint64_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    for (const std::string& path : d.files) {
      const std::string ext = fs::path(path).extension().string();
      if (ext == ".scm") ShowSchemaFile(path, target);
      else if (ext == ".lbk") ShowLastWriteBlockFile(path, target);
      else if (ext == ".bdx") ShowBlobIndex(path, target);
      else if (ext == ".bdt") ShowBlobData(path, target);
      else if (ext == ".btl") ShowBlobTimeline(path, target);
      rows += contents.RowCount();
      header.Clear();
      contents.Clear();
    }
  }
  state.counters["files"] = static_cast<double>(d.files.size());
  state.counters["rows"] = static_cast<double>(rows);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.bytes));
}

void CheckWholeDatabase(benchmark::State& state) {
  const LargeDatabase& d = Large();
  check::CheckSummary summary;
  for (auto _ : state) {
    const std::optional<db::Database> database = db::Database::Open(d.root);
    summary = check::CheckDatabase(*database, {});
  }
  state.counters["files"] = static_cast<double>(summary.files);
  state.counters["findings"] = static_cast<double>(summary.errors + summary.warnings);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.bytes));
}

BENCHMARK(ViewFillsOfAllFiles)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(CheckWholeDatabase)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
}  // namespace merovin::bench
