// merovin-cli report: the HTML holds every file's SHA-256, the check's
// findings and an export's hashes, escapes outside texts, stands alone, and
// the database is never written.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "export/Sha256.h"
#include "mkdb/Database.h"
#include "report/Markup.h"
#include "report/Report.h"
#include "support/CliRun.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, so a hash of the result is the file's own hash.
// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file below the folder: its bytes and its modification time.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Tree(const std::string& folder) {
  // Keyed by path, so comparing two of these maps with == shows a file added, removed, rewritten
  // or merely touched. Folders are passed over; their own times don't count.
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[e.path().string()] = {ReadText(e.path().string()), e.last_write_time()};
  return files;
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each test gets a freshly written database with two kinds of damage, so the check has errors to
// find and a report that is written still ends with status 1. Reports go to a second folder,
// because a target inside the database is refused.
class ReportCli : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    mkdb::Options options;
    options.streams = 2, options.blocks = 2, options.nodes = 12;
    options.damageKinds = {"data.broken-node", "index.node-count"};
    mkdb::DatabaseSummary summary;
    ASSERT_TRUE(mkdb::WriteDatabaseTree(db.Path(), options, summary, error)) << error;
  }
  TempDir db, out;
};

TEST_F(ReportCli, HoldsEveryFilesHashAndTheFindingsAndStandsAlone) {
  // A file whose name would open markup (Windows allows no "<" in a name:
  // an entity there), and case fields that would too.
#ifdef _WIN32
  const std::string hostile = "&lt;script&gt;alert(1).txt", escaped = "&amp;lt;script&amp;gt;alert(1).txt";
#else
  const std::string hostile = "<script>alert(1)</script>.txt", escaped = "&lt;script&gt;alert(1)&lt;/script&gt;.txt";
#endif
  // Written before the snapshot below, so this file is one of those whose hash the report must
  // hold and does not count as a change.
  db.Write("Database/" + hostile, {'x'});
  const auto before = Tree(db.Path());
  const std::string html = out.Join("report.html");
  const CliRun r = RunCliIn({"report", db.Path(), html, "--case", "Case <7> & \"8\"", "--examiner", "A'B"});
  EXPECT_EQ(r.status, 1) << r.err;  // the check finds an error
  EXPECT_TRUE(Holds(r.out, "written to " + html)) << r.out;
  EXPECT_EQ(Tree(db.Path()), before);
  const std::string text = ReadText(html);

  std::size_t files = 0;
  for (const auto& [path, content] : before) {
    const std::string hash = footage::Sha256Hex(content.first.data(), content.first.size());
    EXPECT_TRUE(Holds(text, hash)) << path;
    ++files;
  }
  // Keeps the loop above from passing on an empty or nearly empty tree.
  EXPECT_GE(files, 14u);

  // The expected findings come from a separate run of the check, not from a fixed list. Messages
  // are escaped before the search, since the report holds them only in that form.
  const CliRun check = RunCliIn({"check", db.Path(), "--format", "json"});
  const nlohmann::json findings = nlohmann::json::parse(check.out)["findings"];
  ASSERT_GE(findings.size(), 2u);
  for (const nlohmann::json& f : findings) {
    EXPECT_TRUE(Holds(text, report::Escape(f["message"].get<std::string>()))) << f;
    EXPECT_TRUE(Holds(text, f["check"].get<std::string>())) << f;
  }

  EXPECT_TRUE(Holds(text, escaped));
  EXPECT_TRUE(Holds(text, "Case &lt;7&gt; &amp; &quot;8&quot;"));
  EXPECT_TRUE(Holds(text, "A&#39;B"));
  // Nothing that would run or load something from elsewhere. Where the hostile name holds a real
  // "<script", an unescaped copy of it would fail here too.
  for (const char* outside : {"<script", "http:", "https:", " src=", "href=", "@import"})
    EXPECT_FALSE(Holds(text, outside)) << outside;
  EXPECT_TRUE(Holds(text, "<svg "));
  EXPECT_TRUE(Holds(text, "@media print"));
}

TEST_F(ReportCli, StatesTheExaminersClockOffsetAndCorrectedTimes) {
  const std::string html = out.Join("r.html");
  const std::string notes = out.Write("notes.txt", {'s', 'e', 'e', 'n', '<', 'b', '>'});
  const CliRun r = RunCliIn({"report", db.Path(), html, "--utc", "--clock-offset", "+00:02:00", "--notes", notes});
  ASSERT_EQ(r.status, 1) << r.err;
  const std::string text = ReadText(html);
  // The offset was given in whole seconds and comes back with milliseconds: +00:02:00 is shown as
  // +00:02:00.000.
  EXPECT_TRUE(Holds(text, "+00:02:00.000, as stated by the examiner")) << text.substr(0, 3000);
  EXPECT_TRUE(Holds(text, "Z (corrected ")) << text.substr(0, 3000);
  EXPECT_TRUE(Holds(text, "seen&lt;b&gt;"));
}

TEST_F(ReportCli, RefusesWhatItMustNotWrite) {
  // A single known byte, read again at the end to show that the refused run left the file alone.
  out.Write("there.html", {'x'});
  struct Case {
    std::string out;
    int status;
    std::string says;
  } cases[] = {
      {db.Join("Database/report.html"), 2, "inside the database"},
      {db.Join("report.html"), 2, "inside the database"},
      {out.Join("there.html"), 2, "exists (--force"},
      {out.Join("report.txt"), 2, "must end in .html or .pdf"},
      {out.Join("no/such/folder/report.html"), 1, "No such file or directory"},
  };
  // Two of the targets lie in the database, so a report created there would show up as a new path
  // in the second snapshot.
  const auto before = Tree(db.Path());
  for (const Case& c : cases) {
    const CliRun r = RunCliIn({"report", db.Path(), c.out});
    EXPECT_EQ(r.status, c.status) << c.out << r.err;
    EXPECT_TRUE(Holds(r.err, c.says)) << r.err;
  }
  EXPECT_EQ(Tree(db.Path()), before);
  EXPECT_EQ(ReadText(out.Join("there.html")), "x");
  // This folder exists but holds no database, which has a status of its own.
  EXPECT_EQ(RunCliIn({"report", out.Path(), out.Join("r.html")}).status, 3);
}

TEST_F(ReportCli, GivesTheExportsSumsHashAndWhetherItStillVerifies) {
  const std::string dir = out.Join("export");
  const CliRun exported = RunCliIn({"export", db.Path(), dir});
  // The database is damaged, so status 0 is not demanded; what the rest needs is a SHA256SUMS with
  // content.
  ASSERT_NE(exported.status, 2) << exported.err;
  const std::string sums = ReadText(dir + "/SHA256SUMS");
  ASSERT_FALSE(sums.empty());
  // The hash of the list itself, not of a file it names: a change to any line of the list changes
  // it.
  const std::string sumsHash = footage::Sha256Hex(sums.data(), sums.size());

  const CliRun good = RunCliIn({"report", db.Path(), out.Join("a.html"), "--export", dir});
  const std::string a = ReadText(out.Join("a.html"));
  EXPECT_TRUE(Holds(a, sumsHash));
  EXPECT_TRUE(Holds(a, "yes: every file matches SHA256SUMS"));
  EXPECT_TRUE(Holds(a, " chunks exported, "));
  EXPECT_TRUE(Holds(good.out, "export verifies")) << good.out;

  { std::ofstream(dir + "/manifest.csv", std::ios::app) << "tampered\n"; }
  // The block around the stream above closes it, so the added line is on disk before this run
  // reads the export. Status 1 alone would prove little, as the database's damage already causes
  // it; the texts below tell the two runs apart.
  const CliRun bad = RunCliIn({"report", db.Path(), out.Join("b.html"), "--export", dir});
  EXPECT_EQ(bad.status, 1);
  const std::string b = ReadText(out.Join("b.html"));
  EXPECT_TRUE(Holds(b, "NO: 1 files differ"));
  EXPECT_TRUE(Holds(bad.out, "does NOT verify")) << bad.out;

  // Cancelled, it stops at the first file rather than hashing every one.
  const std::atomic<bool> cancelled{true};
  // The flag is set before the call, so the result does not depend on timing.
  EXPECT_LE(report::ReadExport(dir, &cancelled).files.size(), 1u);
}

}  // namespace
}  // namespace merovin::test
