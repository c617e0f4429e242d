// merovin-cli report OUT.pdf: where it was built with Qt, a PDF whose text
// (as pdftotext reads it) holds what the HTML holds; elsewhere a plain
// refusal.
#include <gtest/gtest.h>

#include <fstream>

#include "mkdb/Database.h"
#include "support/CliRun.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

TEST(ReportPdf, HoldsTheCaseTheFindingsAndTheSourcesHashes) {
  TempDir db, out;
  std::string error;
  mkdb::Options options;
  options.streams = 2, options.blocks = 2, options.nodes = 12;
  options.damageKinds = {"data.broken-node"};
  mkdb::DatabaseSummary summary;
  ASSERT_TRUE(mkdb::WriteDatabaseTree(db.Path(), options, summary, error)) << error;

  const std::string pdf = out.Join("report.pdf");
  const CliRun r = RunCliIn({"report", db.Path(), pdf, "--case", "Case <7>", "--examiner", "A. Examiner"});
  if (r.status == 2) {  // a build without Qt
    EXPECT_NE(r.err.find("writes no PDF"), std::string::npos) << r.err;
    return;
  }
  ASSERT_EQ(r.status, 1) << r.err;
  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  ASSERT_TRUE(bytes.starts_with("%PDF-"));
  if (!HasTools({"/usr/bin/pdftotext"})) GTEST_SKIP() << "pdftotext (poppler-utils) is not at hand";
  const ProcessResult text = RunProgram("/usr/bin/pdftotext", {"-layout", pdf, "-"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  // (The picture's labels are drawn as outlines, not text.)
  for (const char* part : {"Recorder database report", "Case <7>", "A. Examiner", "data.broken-node", "Timeline"})
    EXPECT_NE(text.out.find(part), std::string::npos) << part << "\n" << text.out;
  // Every file's SHA-256, as the HTML gives it; the PDF wraps it in its
  // column, so its beginning and its end are looked for.
  ASSERT_EQ(RunCliIn({"report", db.Path(), out.Join("r.html")}).status, 1);
  std::ifstream page(out.Join("r.html"));
  const std::string htmlText(std::istreambuf_iterator<char>(page), {});
  std::size_t hashes = 0;
  for (std::size_t at = htmlText.find("<td class=\"hash\">"); at != std::string::npos;
       at = htmlText.find("<td class=\"hash\">", at + 1)) {
    const std::string cell = htmlText.substr(at + 17, 64);
    if (cell.find_first_not_of("0123456789abcdef") != std::string::npos) continue;
    EXPECT_NE(text.out.find(cell.substr(0, 24)), std::string::npos) << cell;
    EXPECT_NE(text.out.find(cell.substr(40)), std::string::npos) << cell;
    ++hashes;
  }
  EXPECT_GE(hashes, 14u);
}

}  // namespace
}  // namespace merovin::test
