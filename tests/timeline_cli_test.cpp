// merovin-cli timeline on databases whose gaps, overlaps and events are
// known: the JSON shape and values, text and CSV, the options and the exit
// statuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "base/EvidenceTime.h"
#include "cli/Cli.h"
#include "mkdb/Database.h"
#include "records/ValueForms.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

using Json = nlohmann::json;

struct CliRun {
  int status;
  std::string out, err;
};

// Runs the command inside the test process with both streams captured. args is taken by value
// because the subcommand's name is inserted in front.
CliRun Timeline(std::vector<std::string> args) {
  args.insert(args.begin(), "timeline");
  std::ostringstream out, err;
  const int status = RunCli(args, out, err);
  return {status, out.str(), err.str()};
}

// Each test gets its own freshly written database, and summary holds the builder's notes of what
// it put there, which serve as the expected values. Two streams are the least these tests need,
// since one of them selects the second by name.
class TimelineCli : public ::testing::Test {
 protected:
  void SetUp() override {
    options.gaps = true;
    options.streams = 2;
    options.blocks = 5;
    options.nodes = 20;
    std::string error;
    ASSERT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
  }
  // The pointers lead into summary.timeline, so they hold only while summary is left unchanged.
  // The notes keep the builder's order, and the JSON test compares them with the output index by
  // index.
  std::vector<const mkdb::TimelineNote*> Notes(const std::string& stream, mkdb::TimelineNote::Kind kind) const {
    std::vector<const mkdb::TimelineNote*> notes;
    for (const mkdb::TimelineNote& n : summary.timeline)
      if (n.streamText == stream && n.kind == kind) notes.push_back(&n);
    return notes;
  }
  TempDir dir;
  mkdb::Options options;
  mkdb::DatabaseSummary summary;
};

// Checks the derived fields along with the raw ones: the length must be end minus start, and the
// texts must be the same two times formatted.
void ExpectRange(const Json& range, std::int64_t start, std::int64_t end) {
  EXPECT_EQ(range["start"], start);
  EXPECT_EQ(range["end"], end);
  EXPECT_EQ(range["length"], end - start);
  EXPECT_EQ(range["startText"], FormatIsoTime(start, false));
  EXPECT_EQ(range["endText"], FormatIsoTime(end, false));
}

TEST_F(TimelineCli, JsonListsTheKnownGapsAndOverlapPerStream) {
  // The path given here is the schema file, yet the root reported below must be the folder that
  // holds the tree; the other tests pass the folder itself.
  const CliRun r = Timeline({dir.Path() + "/" + summary.schemaFile, "--format", "json", "--events"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json j = Json::parse(r.out);
  EXPECT_EQ(j["root"], dir.Path());
  ASSERT_EQ(j["streams"].size(), options.streams);
  std::size_t gaps = 0;
  for (const Json& s : j["streams"]) {
    const std::string stream = s["stream"];
    SCOPED_TRACE(stream);
    const auto noted = Notes(stream, mkdb::TimelineNote::Kind::Gap);
    // A fatal check, because the loop below indexes both lists up to noted.size().
    ASSERT_EQ(s["gaps"].size(), noted.size());
    for (std::size_t g = 0; g < noted.size(); ++g) ExpectRange(s["gaps"][g], noted[g]->start, noted[g]->end);
    const auto overlaps = Notes(stream, mkdb::TimelineNote::Kind::Overlap);
    ASSERT_EQ(s["overlaps"].size(), overlaps.size());
    for (std::size_t o = 0; o < overlaps.size(); ++o)
      ExpectRange(s["overlaps"][o], overlaps[o]->start, overlaps[o]->end);
    EXPECT_EQ(s["first"], s["recorded"].front()["start"]);
    EXPECT_EQ(s["last"], s["recorded"].back()["end"]);
    EXPECT_EQ(s["blocks"], options.blocks);
    EXPECT_TRUE(s["damaged"].empty());
    EXPECT_FALSE(s["events"].empty());
    for (const Json& e : s["events"]) EXPECT_TRUE(e["kind"] == "motion" || e["kind"] == "alarm") << e;
    gaps += noted.size();
  }
  // Without this, a builder that noted no gaps would let the loop above pass with nothing
  // compared.
  EXPECT_GT(gaps, 0u);
  // Without --events the list is null. Indexing a non-const Json also yields null for an absent
  // key, so this accepts either form.
  EXPECT_EQ(Json::parse(Timeline({dir.Path(), "--format", "json"}).out)["streams"][0]["events"], nullptr);
}

TEST_F(TimelineCli, OptionsNarrowWhatIsListed) {
  const Json all = Json::parse(Timeline({dir.Path(), "--format", "json"}).out);
  const std::string second = all["streams"][1]["stream"];
  Json j = Json::parse(Timeline({dir.Path(), "--format", "json", "--stream", second}).out);
  ASSERT_EQ(j["streams"].size(), 1u);
  EXPECT_EQ(j["streams"][0]["stream"], second);

  // A minimum gap longer than every pause leaves one recorded interval.
  j = Json::parse(Timeline({dir.Path(), "--format", "json", "--min-gap", "100000"}).out);
  for (const Json& s : j["streams"]) {
    EXPECT_TRUE(s["gaps"].empty());
    EXPECT_EQ(s["recorded"].size(), 1u);
  }

  // --from and --to, in microseconds or local time, cut the ranges.
  const Json& gap = all["streams"][0]["gaps"][0];
  // The bounds lie just inside the gap, so both ends must be cut: a gap from 5000000 to 9000000
  // would come back as 5001000 to 8999999, with length 3998999. from goes through FormatTime() and
  // to stays a plain number, which covers both input forms; the text must carry the extra
  // millisecond for the start to match.
  const std::int64_t from = gap["start"].get<std::int64_t>() + 1000, to = gap["end"].get<std::int64_t>() - 1;
  j = Json::parse(
      Timeline({dir.Path(), "--format", "json", "--from", FormatTime(from), "--to", std::to_string(to)}).out);
  ExpectRange(j["streams"][0]["gaps"][0], from, to);
  // The window lies wholly inside a gap, so nothing is recorded in it and there is no first time.
  EXPECT_EQ(j["streams"][0]["first"], nullptr);
}

TEST_F(TimelineCli, TextAndCsvShowLocalTime) {
  const CliRun text = Timeline({dir.Path(), "--events"});
  ASSERT_EQ(text.status, 0);
  // The vector is a temporary, but the note it points to belongs to summary, so the reference
  // stays valid. front() needs the first noted stream to have at least one gap.
  const mkdb::TimelineNote& gap = *Notes(summary.timeline.front().streamText, mkdb::TimelineNote::Kind::Gap).front();
  EXPECT_NE(text.out.find("Database: " + dir.Path()), std::string::npos);
  EXPECT_NE(text.out.find("Stream " + gap.streamText), std::string::npos);
  EXPECT_NE(text.out.find(FormatIsoTime(gap.start, false)), std::string::npos);
  EXPECT_NE(text.out.find("overlap"), std::string::npos);
  EXPECT_NE(text.out.find("motion"), std::string::npos);

  const CliRun csv = Timeline({dir.Path(), "--format", "csv"});
  ASSERT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n")), "stream,what,start,end,length,startText,endText,kind,blockId,file");
  // A gap has no kind, block or file, so its row ends in three empty fields. The stream's name is
  // expected in quotes, and the row ends with CRLF like the header line.
  const std::string row = "\"" + gap.streamText + "\",gap," + std::to_string(gap.start) + "," +
                          std::to_string(gap.end) + "," + std::to_string(gap.end - gap.start) + "," +
                          FormatIsoTime(gap.start, false) + "," + FormatIsoTime(gap.end, false) + ",,,\r\n";
  EXPECT_NE(csv.out.find(row), std::string::npos) << csv.out;
}

TEST_F(TimelineCli, ExitStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const std::string db = dir.Path();
  // Status 2 stands for arguments that are refused, including a missing path and a --from later
  // than --to; 3 stands for a folder or stream that is not found. A minimum gap of 0 is the lowest
  // accepted value, as -1 is refused.
  const Case cases[] = {
      {{db}, 0},
      {{db, "--min-gap", "0"}, 0},
      {{db, "--min-gap", "-1"}, 2},
      {{db, "--min-gap", "soon"}, 2},
      {{db, "--from", "yesterday"}, 2},
      {{db, "--from", "2026/03/02", "--to", "2026/03/01"}, 2},
      {{db, "--format", "xml"}, 2},
      {{}, 2},
      {{dir.Join("nowhere")}, 3},
      {{db, "--stream", "no such stream"}, 3},
  };
  for (const Case& c : cases) {
    const CliRun r = Timeline(c.args);
    EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args) << r.err;
    // A failing run must also explain itself on the error stream; successful runs are not checked
    // for silence there.
    if (c.status != 0) {
      EXPECT_FALSE(r.err.empty());
    }
  }
  // Help succeeds without a database path, unlike the empty argument list above, which gives 2.
  const CliRun help = Timeline({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--min-gap"), std::string::npos);
}

}  // namespace
}  // namespace merovin::test
