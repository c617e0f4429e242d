// --jobs: the check, the timeline and the export print and write the same
// bytes whatever the number of worker threads, on clean and damaged
// databases; and the ordered pool under them hands results on in order.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "base/OrderedPool.h"
#include "mkdb/CheckDamage.h"
#include "mkdb/Database.h"
#include "support/CliRun.h"
#include "support/TempDir.h"
#include "support/TypeTrees.h"

namespace merovin::test {
namespace {

namespace fs = std::filesystem;

// Every file under the folder by its relative path, with its bytes.
std::map<std::string, std::string> FolderBytes(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    // Folders themselves are skipped, so an empty one leaves no entry and makes no difference
    // between two trees.
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    // For an empty file this inserts nothing and sets the fail bit on the string stream, but str()
    // still gives the empty string wanted here.
    bytes << in.rdbuf();
    // Keys are relative to the folder asked for, so two exports into differently named folders can
    // be compared map against map.
    files[fs::relative(entry.path(), folder).generic_string()] = bytes.str();
  }
  return files;
}

struct DatabaseCase {
  const char* name;
  std::vector<mkdb::Options> types;  // written under one root, type after type
};

std::vector<DatabaseCase> Cases() {
  mkdb::Options clean;
  clean.streams = 3, clean.blocks = 4, clean.nodes = 12;
  mkdb::Options damaged = clean;
  // A copy of clean, so it keeps 3 streams, 4 blocks and 12 nodes and adds only damage, gaps and a
  // fixed seed.
  damaged.damage = true, damaged.gaps = true, damaged.seed = 7;
  // Findings in several blocks of several streams, of the data walk, the
  // entries and the chains.
  mkdb::Options kinds = clean;
  kinds.damageKinds = {"data.broken-node",  "data.time-backwards", "index.node-count", "timeline.node-missing",
                       "block.file-missing", "chain.cycle",         "block.time-mismatch"};
  // Goes under the same root as kinds in the last case, so it takes a type number of its own;
  // stream count and seed differ too.
  mkdb::Options second = damaged;
  second.type = 2, second.streams = 2, second.seed = 3;
  return {{"clean", {clean}},
          {"damaged with gaps", {damaged}},
          {"findings in many blocks", {kinds}},
          {"two types", {kinds, second}}};
}

TEST(Jobs, OutputsAreTheSameWhateverTheNumberOfWorkers) {
  for (const DatabaseCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Fresh for each case. The exports go to a folder apart from the database, so the second run
    // reads the same input as the first.
    TempDir db, out;
    for (const mkdb::Options& type : c.types) ASSERT_TRUE(WriteTypeInto(db.Path(), type));
    const std::vector<std::vector<std::string>> commands = {
        {"check", db.Path()},
        {"check", db.Path(), "--format", "json"},
        {"timeline", db.Path(), "--format", "json", "--events"},
    };
    for (const std::vector<std::string>& command : commands) {
      SCOPED_TRACE(command[0] + " " + command.back());
      std::vector<std::string> one = command, four = command;
      one.insert(one.end(), {"--jobs", "1"});
      four.insert(four.end(), {"--jobs", "4"});
      const CliRun a = RunCliIn(one), b = RunCliIn(four);
      // The two runs are compared with each other and not with zero, since a damaged database may
      // well give another status.
      EXPECT_EQ(a.status, b.status);
      EXPECT_EQ(a.out, b.out);
      EXPECT_EQ(a.err, b.err);
      // Two runs that both printed nothing would agree as well, so some output is demanded.
      EXPECT_NE(a.out, "");
    }
    std::map<std::string, std::string> written[2];
    int status[2] = {-1, -1};
    for (int k = 0; k < 2; ++k) {
      // The folder names differ between the runs, so an exported file that held its destination
      // path would fail the comparison below.
      const std::string folder = out.Join(k == 0 ? "one" : "four");
      status[k] = RunCliIn({"export", db.Path(), folder, "--jobs", k == 0 ? "1" : "4"}).status;
      written[k] = FolderBytes(folder);
    }
    EXPECT_EQ(status[0], status[1]);
    EXPECT_TRUE(written[0].count("SHA256SUMS")) << c.name;
    EXPECT_GT(written[0].size(), 3u);
    // Comparing whole maps also catches a file that only one run wrote. The loop after it names
    // the file that differs; its operator[] adds an empty entry for a name missing from the second
    // map, so it must come after this line.
    EXPECT_TRUE(written[0] == written[1]);
    for (const auto& [name, bytes] : written[0]) EXPECT_EQ(bytes, written[1][name]) << name;
  }
}

TEST(Jobs, RejectsNoWorkers) {
  TempDir db;
  mkdb::Options options;
  options.streams = 1, options.blocks = 1, options.nodes = 4;
  // A readable database is in place, so the status below is about the zero and not about a missing
  // input.
  ASSERT_TRUE(WriteTypeInto(db.Path(), options));
  for (const char* command : {"check", "timeline"}) EXPECT_EQ(RunCliIn({command, db.Path(), "--jobs", "0"}).status, 2);
}

// The pool takes every result in order whatever the order the items start
// in, keeps its window, stops when told, and hands a worker's exception on.
TEST(OrderedPool, TakesInOrderWithinTheWindow) {
  struct Case {
    unsigned jobs;
    std::size_t count;
    bool reversed;  // started from the last item
  };
  // Covers a single worker, no items at all, fewer items than workers, and many items started in
  // either direction.
  for (const Case c : {Case{1, 50, false}, Case{4, 0, false}, Case{4, 1, false}, Case{3, 200, false},
                       Case{3, 200, true}, Case{8, 37, true}}) {
    SCOPED_TRACE(std::to_string(c.jobs) + " jobs, " + std::to_string(c.count) + (c.reversed ? " reversed" : ""));
    std::vector<std::size_t> order;
    // Reversed, 37 items give 36, 35, ... 0; otherwise the list is simply 0, 1, 2 and so on.
    for (std::size_t i = 0; i < c.count; ++i) order.push_back(c.reversed ? c.count - 1 - i : i);
    // Atomic because items are made on several workers at once. The plain counters below rely on
    // the take calls not overlapping.
    std::atomic<std::size_t> started{0};
    std::size_t taken = 0, most = 0;
    Tovi::RunOrdered(
        c.count, c.jobs,
        [&](std::size_t i) {
          ++started;
          return i * i;
        },
        [&](std::size_t i, std::size_t square) {
          EXPECT_EQ(i, taken);
          EXPECT_EQ(square, i * i);
          ++taken;
          // Items started but not yet taken, this one no longer counted: with 5 started and 1
          // taken it is 4. An item is started before it is taken, so the subtraction cannot wrap
          // below zero.
          most = std::max(most, started.load() - taken);
          return true;
        },
        c.reversed ? std::span<const std::size_t>(order) : std::span<const std::size_t>());
    EXPECT_EQ(taken, c.count);
    EXPECT_LE(most, Tovi::WindowFor(c.jobs));
  }
}

TEST(OrderedPool, StopsWhenTakeSaysSoAndPassesOnAnException) {
  std::atomic<std::size_t> made{0};
  std::size_t taken = 0;
  Tovi::RunOrdered(
      1000, 4, [&](std::size_t i) { return ++made, i; },
      [&](std::size_t i, std::size_t) { return ++taken, i < 9; });
  // Items 0 to 8 return true; item 9 is counted first and then returns false, which makes ten.
  EXPECT_EQ(taken, 10u);
  // Workers may have run ahead of the last item taken, but by no more than the window, far short
  // of the 1000 items.
  EXPECT_LE(made.load(), 10u + Tovi::WindowFor(4));

  taken = 0;
  EXPECT_THROW(Tovi::RunOrdered(
                   100, 3,
                   [](std::size_t i) {
                     if (i == 5) throw std::runtime_error("item 5");
                     return i;
                   },
                   [&](std::size_t, std::size_t) { return ++taken, true; }),
               std::runtime_error);
  // Items 0 to 4 are handed on before the exception of item 5 comes out. Later items may already
  // be finished by then, yet they are not taken.
  EXPECT_EQ(taken, 5u);
}

}  // namespace
}  // namespace merovin::test
