/*
 * Runs the command line in-process against files written to a temporary folder and compares what
 * comes back: exit status, stdout and stderr. Whole outputs are rebuilt as JSON, CSV or aligned
 * text, so a changed title, width or number format shows up here. The command tests go one level
 * down: a text is parsed into a CliCommand, then run on a Controller whose HeadlessHost records
 * the mark and the selected rows. The printer tests go lower still and feed hand-built tables
 * straight to the print functions, with no file behind them.
 */
#include "cli/Cli.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/Commands.h"
#include "cli/Printers.h"
#include "support/ByteWriter.h"
#include "support/SchemaFixtures.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

using Json = nlohmann::ordered_json;

// What one run leaves behind. The status is the value RunCli returned, since no child process is
// started.
struct CliResult {
  int status;
  std::string out;
  std::string err;
};

// Hands RunCli two string streams in place of stdout and stderr, so a test can tell which of the
// two a text went to.
CliResult RunCliCaptured(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunCli(args, out, err);
  return {status, out.str(), err.str()};
}

// Each braced group of key and value pairs becomes an object, so the result is an array such as
// [{"title":"Item","width":100}]. The array starts out explicitly empty so that no columns still
// gives [] and not null.
Json Columns(const std::vector<std::pair<std::string, int>>& columns) {
  Json list = Json::array();
  for (const auto& [title, width] : columns) list.push_back({{"title", title}, {"width", width}});
  return list;
}

// Rows as arrays of texts (a braced list of pairs would make an object).
Json RowsOf(const std::vector<std::vector<std::string>>& rows) { return Json(rows); }

// What a shown file prints as JSON, keys in order: the path in the path box
// and as the current path, the header list's two columns, no messages.
Json ShownFileJson(const std::string& path, const char* view, const Json& headerRows, const Json& contentsColumns,
                   const Json& contentsRows) {
  // In a braced list whose elements are all pairs starting with a string, the JSON library builds
  // an object. That is why the row lists passed in here have to come from RowsOf.
  return {
      {"pathBox", path},
      {"currentPath", path},
      {"view", view},
      {"header", {{"columns", Columns({{"Item", 100}, {"Contents", 300}})}, {"rows", headerRows}}},
      {"contents", {{"columns", contentsColumns}, {"rows", contentsRows}}},
      {"messages", Json::array()},
  };
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::uint8_t b : bytes) {
    // Two hex digits and the terminating null that snprintf writes.
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    text += two;
  }
  return text;
}

const Tovi::Guid kStream = GuidOf("{11111111-2222-3333-4455-66778899AABB}");

// A schema of one block (low half 1, high half 2, stream 3) whose texts hold
// commas.
SchemaSpec OneBlockSchema() {
  // The size and the order are picked for how they print: 1234567 must come out as 1,234,567, and
  // 0xFFFFFFFF as 4,294,967,295, which a signed 32-bit reading would turn into -1.
  SchemaSpec s;
  s.size = 1234567;
  SchemaBlockSpec b;
  b.streamGuid = kStream;
  b.streamIndex = 3;
  b.order = 0xFFFFFFFF;
  s.blocks = {b};
  return s;
}

// Pins the complete JSON of a schema file: every header row, every column with its width, and the
// one block row. A new or renamed column has to be entered here too.
TEST(CliJson, SchemaFileWholeOutput) {
  TempDir dir;
  const SchemaSpec spec = OneBlockSchema();
  const std::string path = dir.Write("Database.scm", spec.Bytes());
  const CliResult r = RunCliCaptured({"show", path, "--format", "json"});
  ASSERT_EQ(r.status, kExitShown) << r.err;
  EXPECT_EQ(r.err, "");

  // The CRC row is worked out from the same spec bytes that were written to the file, so it
  // follows the fixture when that changes. The spelling of the row titles is part of the expected
  // output.
  const Json headerRows = RowsOf({
      {"uStructSize", "65"},
      {"uVersion", "1"},
      {"uOemId", "0x00000000"},
      {"nPdbType", "Recording"},
      {"VolumeId", "{00000000-0000-0000-0000-000000000000}"},
      {"MountState", "Mounted"},
      {"bNowWriting", "0"},
      {"uSize", "1,234,567"},
      {"nRecType", "0x00000000"},
      {"BlockCount", "1"},
      {"AllocColSize", "16"},
      {"AllocRowSize", "16"},
      {"CRC", Hex(Crc32Bytes(spec.Bytes(), 65 + 101))},
      {"CRC Verfication", "1"},
  });
  // Eighteen columns, numbered 0 to 17 for the sort command, which is why ExitStatus expects
  // sort=18 to be refused.
  const Json columns = Columns({
      {"uBlockId", 100},
      {"StreamId", 100},
      {"nMountRecType", 100},
      {"nRecType", 100},
      {"xStartTime", 150},
      {"xEndTime", 150},
      {"uStartOverlapId", 100},
      {"uEndOverlapId", 100},
      {"uLastOverlapId", 100},
      {"nOrder", 150},
      {"uFlags", 100},
      {"uRecSize", 100},
      {"uNormalRecSize", 100},
      {"uMotionRecSize", 100},
      {"uAlarmRecSize", 100},
      {"uAddonRecSize", 100},
      {"uEtcRecSize", 100},
      {"uDummyRecSize", 100},
  });
  // The block id prints low half first, four hex digits each: low half 1 and high half 2 give
  // 00010002. The stream's GUID and index share one cell, and that puts a comma inside the text.
  const Json rows = RowsOf(
      {{"00010002", "{11111111-2222-3333-4455-66778899AABB}, 3", "0x00000000", "0x00000000", "1970/01/01 00:00:00.000",
        "1970/01/01 00:00:00.000", "0", "0", "0", "4,294,967,295", "0x00000000", "0", "0", "0", "0", "0", "0", "0"}});
  // Ordered objects compare key order too.
  EXPECT_EQ(Json::parse(r.out), ShownFileJson(path, "Schema", headerRows, columns, rows));
}

// The same whole-output check for the other kind of file, this time with the option and its value
// joined by an equals sign.
TEST(CliJson, LastWriteBlockFileWholeOutput) {
  TempDir dir;
  LastWriteSpec spec;
  spec.pdbType = 2;
  spec.entries.resize(1);
  // Offsets are signed: -1 has to print as -1, while 123456 gets its thousands separator.
  spec.entries[0].lastBlobIndexOffset = -1;
  spec.entries[0].lastBlobDataOffset = 123456;
  const std::string path = dir.Write("Database.lbk", spec.Bytes());
  const CliResult r = RunCliCaptured({"show", path, "--format=json"});
  ASSERT_EQ(r.status, kExitShown) << r.err;

  const Json headerRows = RowsOf({
      {"uStructSize", "24"},
      {"uVersion", "1"},
      {"uOemId", "0x00000000"},
      {"nPdbType", "Dynamic Recording"},
      {"uStreamCount", "1"},
  });
  const Json columns = Columns({
      {"StreamId", 100},
      {"uLastBlockId", 100},
      {"nLastBlobIndexOffset", 150},
      {"nLastBlobDataOffset", 150},
      {"uLastPrevChunkSize", 150},
      {"nLastTimelineOffset", 150},
  });
  const Json rows = RowsOf({{"{00000000-0000-0000-0000-000000000000}, 0", "00010002", "-1", "123,456", "0", "0"}});
  EXPECT_EQ(Json::parse(r.out), ShownFileJson(path, "LastWriteBlock", headerRows, columns, rows));
}

// Calls the printer directly, with different texts for the path box and the current path so that
// swapping the two would fail. The messages are not in alphabetical order, so sorting them would
// fail as well.
TEST(CliJson, MessagesInOrderAndEmptyTables) {
  const Table none;
  const std::vector<std::string> messages = {"first block!", "Please, select a specific block!!!", "Broken!!!"};
  std::ostringstream out;
  PrintJson({"p", "q", ViewKind::None, none, none, messages}, out);
  // Tables without columns must still print both of their arrays, empty, so a reader of the JSON
  // can index them without checking first.
  const Json expected = {
      {"pathBox", "p"},
      {"currentPath", "q"},
      {"view", "None"},
      {"header", {{"columns", Json::array()}, {"rows", Json::array()}}},
      {"contents", {{"columns", Json::array()}, {"rows", Json::array()}}},
      {"messages", {"first block!", "Please, select a specific block!!!", "Broken!!!"}},
  };
  EXPECT_EQ(Json::parse(out.str()), expected);
}

#ifndef _WIN32  // POSIX-only: names that are not UTF-8 cannot exist on Windows
TEST(CliJson, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  TempDir dir;
  const std::string path = dir.Write("\xff\xfe.scm", OneBlockSchema().Bytes());
  const CliResult r = RunCliCaptured({"show", path, "--format", "json"});
  EXPECT_EQ(r.status, kExitShown) << r.err;
  const Json shown = Json::parse(r.out);  // throws on output that is not UTF-8
  // Each of the two bad bytes becomes its own U+FFFD, which is EF BF BD in UTF-8. Only the printed
  // path is altered: the one row checked below shows that the file was opened under its real name.
  const std::string replaced = dir.Path() + "/\xEF\xBF\xBD\xEF\xBF\xBD.scm";
  EXPECT_EQ(shown["pathBox"], replaced);
  EXPECT_EQ(shown["currentPath"], replaced);
  EXPECT_EQ(shown["contents"]["rows"].size(), 1u);
}

#endif

// Status 0 means the last file was shown, 1 that it could not be, and 2 that the command line
// itself was refused.
TEST(Cli, ExitStatus) {
  TempDir dir;
  const std::string schema = dir.Write("Database.scm", OneBlockSchema().Bytes());
  const std::string missing = dir.Join("missing.scm");
  const std::string folder = dir.MakeDir("folder.scm");
#ifndef _WIN32
  // Opening a FIFO for reading normally waits for a writer, and this one has none. The run
  // therefore has to recognise it without blocking, or the test would hang.
  const std::string fifo = dir.Join("fifo.lbk");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
#endif
  const std::string other = dir.Write("notes.txt", {1, 2, 3});
  // A folder, yet the expected message speaks of the extension: the view is chosen by name before
  // the path is looked at on disk.
  const std::string noExtension = dir.MakeDir("Database");

  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;  // the whole stderr for status 1, a part of it for 2
  };
  // Where several files are shown in one run, the status and the error text are those of the last
  // one, so an early failure leaves no trace once a later drop succeeds. Row numbers past the list
  // are accepted as clicks on empty space, but a column past the list is an error, since there is
  // no such column to sort by.
  const Case cases[] = {
      {"a schema file", {"show", schema}, 0, ""},
      {"missing file", {"show", missing}, 1, "merovin-cli: " + missing + ": cannot open (No such file or directory)\n"},
      {"folder named .scm", {"show", folder}, 1, "merovin-cli: " + folder + ": is a folder\n"},
#ifndef _WIN32  // POSIX-only: FIFOs
      {"FIFO named .lbk", {"show", fifo}, 1, "merovin-cli: " + fifo + ": not a regular file\n"},
#endif
      {"no extension", {"show", noExtension}, 1, "merovin-cli: " + noExtension + ": no view for this extension\n"},
      {"unknown extension", {"show", other}, 1, "merovin-cli: " + other + ": no view for this extension\n"},
      {"empty path", {"show", ""}, 1, "merovin-cli: : no view for this extension\n"},
      {"the last ShowFile counts: then a good drop", {"show", missing, "--then", "drop=" + schema}, 0, ""},
      {"the last ShowFile counts: then a bad drop",
       {"show", schema, "--then", "drop=" + missing},
       1,
       "merovin-cli: " + missing + ": cannot open (No such file or directory)\n"},
      {"select past the rows", {"show", schema, "--then", "select=99"}, 0, ""},
      {"double-click below the rows", {"show", schema, "--then", "dblclick=-1"}, 0, ""},
      {"bad --format", {"show", schema, "--format", "xml"}, 2, "xml"},
      {"unknown --then", {"show", schema, "--then", "jump"}, 2, "'jump'"},
      {"select of no number", {"show", schema, "--then", "select=x"}, 2, "'select=x'"},
      {"sort of a negative column", {"show", schema, "--then", "sort=-1"}, 2, "'sort=-1'"},
      {"sort past the last column",
       {"show", schema, "--then", "sort=18"},
       2,
       "sort=18: the contents list has 18 columns"},
      {"double-click above the rows", {"show", schema, "--then", "dblclick=-2"}, 2, "'dblclick=-2'"},
      {"--then without its command", {"show", schema, "--then"}, 2, "--then"},
      {"no subcommand", {}, 2, "subcommand"},
      {"no path", {"show"}, 2, "PATH"},
      {"two paths", {"show", schema, schema}, 2, ""},
      {"--help", {"--help"}, 0, ""},
      {"--version", {"--version"}, 0, ""},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCliCaptured(c.args);
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
    // For a refused command line only the telling part of stderr is compared, as the rest is the
    // usage wording. Stdout must stay empty even when the path was good, as with sort=18, so a
    // script never receives half an answer.
    if (c.status == 2) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << "\n" << r.err;
      EXPECT_EQ(r.out, "") << c.name;
    } else {
      EXPECT_EQ(r.err, c.err) << c.name;
    }
  }
  EXPECT_EQ(RunCliCaptured({"--version"}).out, "Merovin, Version 1.0\n");
  EXPECT_NE(RunCliCaptured({"show", "--help"}).out.find("jump-blob-timeline"), std::string::npos);
}

// Starts on a missing file and ends on the last-write file. Its two rows, against the schema's
// single one, confirm that F5 showed the file dropped last.
TEST(Cli, CommandsRunInTheOrderGiven) {
  TempDir dir;
  const std::string schema = dir.Write("Database.scm", OneBlockSchema().Bytes());
  LastWriteSpec lbk;
  lbk.entries.resize(2);
  const std::string lastWrite = dir.Write("Database.lbk", lbk.Bytes());
  const CliResult r = RunCliCaptured({"show", dir.Join("missing.bdx"), "--then", "drop=" + schema, "--then",
                                      "drop=" + lastWrite, "--then", "f5", "--format", "json"});
  ASSERT_EQ(r.status, kExitShown) << r.err;
  const Json shown = Json::parse(r.out);
  EXPECT_EQ(shown["pathBox"], lastWrite);
  EXPECT_EQ(shown["view"], "LastWriteBlock");
  EXPECT_EQ(shown["contents"]["rows"].size(), 2u);
}

TEST(CliCommands, ParseAcceptsOnlyWellFormedCommands) {
  struct Case {
    const char* text;
    bool valid;
    CliCommand::Kind kind;
    int number;
  };
  // The ranges differ by command: select takes negative numbers such as -5, dblclick goes down to
  // -1 only, and sort starts at 0. A number must fill the whole text after the equals sign,
  // without blanks or a plus sign, and 99999999999 is refused because it does not fit a 32-bit
  // int.
  const Case cases[] = {
      {"refresh", true, CliCommand::Kind::Button, 0},
      {"jump-blob-timeline", true, CliCommand::Kind::Button, 0},
      {"Refresh", false, {}, 0},
      {"refresh ", false, {}, 0},
      {"select=3", true, CliCommand::Kind::Select, 3},
      {"select=-5", true, CliCommand::Kind::Select, -5},
      {"select=", false, {}, 0},
      {"select=1x", false, {}, 0},
      {"select= 1", false, {}, 0},
      {"select=+1", false, {}, 0},
      {"select=99999999999", false, {}, 0},
      {"sort=0", true, CliCommand::Kind::Sort, 0},
      {"sort=-1", false, {}, 0},
      {"dblclick=-1", true, CliCommand::Kind::DblClick, -1},
      {"dblclick=-2", false, {}, 0},
      {"select", false, {}, 0},
  };
  for (const Case& c : cases) {
    const std::optional<CliCommand> command = ParseCommand(c.text);
    // An assertion rather than an expectation, because the lines below dereference the result.
    ASSERT_EQ(command.has_value(), c.valid) << c.text;
    if (!command) continue;
    EXPECT_EQ(command->kind, c.kind) << c.text;
    EXPECT_EQ(command->number, c.number) << c.text;
  }
  // Only the first equals sign separates the command from its argument, so a path may contain
  // blanks and further equals signs.
  const std::optional<CliCommand> drop = ParseCommand("drop=/a b/c=d.scm");
  ASSERT_TRUE(drop);
  EXPECT_EQ(drop->kind, CliCommand::Kind::Drop);
  EXPECT_EQ(drop->path, "/a b/c=d.scm");
}

TEST(CliCommands, SelectionAndMarkFollowTheirRowThroughASort) {
  TempDir dir;
  SchemaSpec s;
  s.blocks.resize(2);
  s.blocks[0].blockId = 0x00020001;
  s.blocks[1].blockId = 0x00010001;
  HeadlessHost host;
  Controller controller(host);
  controller.ShowFile(dir.Write("Database.scm", s.Bytes()));
  // An ASSERT inside the lambda leaves the lambda alone, and the test then goes on with the next
  // command.
  auto run = [&](const std::string& text) {
    const std::optional<CliCommand> command = ParseCommand(text);
    ASSERT_TRUE(command) << text;
    EXPECT_EQ(RunCommand(*command, controller, host), "") << text;
  };

  run("select=0");  // the block 0x00020001
  run("sort=0");    // by block id: it moves to the second row
  // Sorting puts 0x00010001 first, so the block selected at row 0 is now at row 1 and prints as
  // 00010002.
  EXPECT_EQ(controller.ContentsList().CellText(1, 0), "00010002");
  EXPECT_EQ(host.mark, 1);
  EXPECT_TRUE(host.IsSelectedAndFocused(1));
  // Comparing the whole set also proves that row 0 did not stay selected.
  EXPECT_EQ(host.selected, (std::set<int>{1}));

  run("select=2");  // past the rows
  EXPECT_EQ(host.mark, -1);
  EXPECT_TRUE(host.selected.empty());

  // A double-click first selects its row; where no row is (-1: below the
  // last), the click clears the selection.
  for (const char* text : {"dblclick=-1", "dblclick=2"}) {
    // Selects a row again before each click on empty space, so that there is something for the
    // click to clear.
    run("dblclick=0");
    EXPECT_EQ(host.mark, 0);
    EXPECT_TRUE(host.IsSelectedAndFocused(0));
    run(text);
    EXPECT_EQ(host.mark, -1) << text;
    EXPECT_TRUE(host.selected.empty()) << text;
  }
}

TEST(CliCsv, QuotesOnlyWhereNeeded) {
  // A comma, a quote, a line feed or a carriage return calls for quoting, while blanks at the ends
  // do not. Inner quotes are doubled, so a lone quote becomes four: the opening one, the doubled
  // pair and the closing one.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {" spaces kept ", " spaces kept "},
      {"{11111111-2222-3333-4455-66778899AABB}, 3", "\"{11111111-2222-3333-4455-66778899AABB}, 3\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"1,234,567", "\"1,234,567\""},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(CsvField(text), field) << text;
}

TEST(CliCsv, PrintsTheContentsListOrWithHeaderTheHeaderList) {
  TempDir dir;
  const std::string path = dir.Write("Database.scm", OneBlockSchema().Bytes());

  const CliResult contents = RunCliCaptured({"show", path, "--format", "csv"});
  ASSERT_EQ(contents.status, kExitShown) << contents.err;
  // Records end in CR LF. The formatted numbers carry commas of their own, so 4,294,967,295 has to
  // be quoted to stay one field.
  EXPECT_EQ(contents.out,
            "uBlockId,StreamId,nMountRecType,nRecType,xStartTime,xEndTime,uStartOverlapId,uEndOverlapId,"
            "uLastOverlapId,nOrder,uFlags,uRecSize,uNormalRecSize,uMotionRecSize,uAlarmRecSize,uAddonRecSize,"
            "uEtcRecSize,uDummyRecSize\r\n"
            "00010002,\"{11111111-2222-3333-4455-66778899AABB}, 3\",0x00000000,0x00000000,"
            "1970/01/01 00:00:00.000,1970/01/01 00:00:00.000,0,0,0,\"4,294,967,295\",0x00000000,0,"
            "0,0,0,0,0,0\r\n");

  const CliResult header = RunCliCaptured({"show", path, "--format", "csv", "--header"});
  ASSERT_EQ(header.status, kExitShown);
  EXPECT_TRUE(header.out.starts_with("Item,Contents\r\nuStructSize,65\r\nuVersion,1\r\n")) << header.out;
  EXPECT_NE(header.out.find("\r\nuSize,\"1,234,567\"\r\n"), std::string::npos);
  EXPECT_TRUE(header.out.ends_with("\r\nCRC Verfication,1\r\n"));

  // No view: no columns, so no record at all.
  EXPECT_EQ(RunCliCaptured({"show", dir.Path(), "--format", "csv"}).out, "");
}

// Columns are as wide as their longest cell or title, with two blanks between them; the widths
// given to AddColumn play no part in the text output.
TEST(CliText, AlignsColumnsByCodePoints) {
  Table header;
  header.AddColumn("Item", 100);
  header.AddColumn("Contents", 300);
  header.AddTextRow({"uSize", "1,234"});
  header.AddTextRow({"\xC3\xA9\xE2\x82\xAC", "two code points, five bytes"});
  header.AddTextRow({"CRC Verfication", ""});
  Table contents;
  contents.AddColumn("A", 100);
  contents.AddColumn("Bee", 100);
  contents.AddColumn("C", 100);
  contents.AddTextRow({"", "x", "last"});
  const std::vector<std::string> messages = {"last block!"};
  std::ostringstream out;
  PrintText({"/p/x.scm", "/p/x.scm", ViewKind::Schema, header, contents, messages}, out);
  // "CRC Verfication" sets the first column to 15. The two-character cell is followed by 13 blanks
  // of padding and the gap of 2; counting its five bytes would give 12 blanks in all and shift the
  // second column. A row whose last cell is empty ends without trailing blanks.
  EXPECT_EQ(out.str(),
            "/p/x.scm [Schema]\n"
            "\n"
            "Item             Contents\n"
            "---------------  ---------------------------\n"
            "uSize            1,234\n"
            "\xC3\xA9\xE2\x82\xAC               two code points, five bytes\n"
            "CRC Verfication\n"
            "\n"
            "A  Bee  C\n"
            "-  ---  ----\n"
            "   x    last\n"
            "\n"
            "Messages:\n"
            "  last block!\n");
}

}  // namespace
}  // namespace merovin::test
