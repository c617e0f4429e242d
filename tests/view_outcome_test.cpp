// What each view says of its reading: whether its file opened and why not,
// its size, how much of the header it held, and where and why the walk over
// the records ended; and that the status facts take that word instead of
// opening the file again.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "source/Source.h"
#include "support/BlockFixtures.h"
#include "support/CliRun.h"
#include "support/SchemaFixtures.h"
#include "support/TableText.h"
#include "support/TempDir.h"

namespace merovin::test {
namespace {

// Works on a copy, so the caller's bytes stay whole. A size past the end would pad with zeros
// instead of cutting, so callers pass less than the file holds.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// Hands back the spec rather than bytes, so a test can ask for its node starts or spoil a field
// before it calls Bytes().
BlobDataFileSpec TwoChunks() {
  BlobDataFileSpec spec;
  spec.nodes.resize(2);
  for (ChunkNodeSpec& node : spec.nodes) node.streamInfos.resize(1);
  return spec;
}

TEST(ReadOutcome, EachViewSaysHowItsReadingWent) {
  TempDir dir;
  SchemaSpec schema = SchemaSpec::WithBlockIds({1, 2, 3});
  LastWriteSpec lastWrite;
  lastWrite.entries.resize(2);
  BlobIndexFileSpec index;
  index.entries.resize(2);
  const BlobDataFileSpec data = TwoChunks();
  // Both the cut and the broken data file must stop here, at the start of the node that fails, not
  // at the byte where the trouble shows.
  const std::uint64_t node2 = data.NodeStarts()[1];
  BlobDataFileSpec broken = TwoChunks();
  // The first node stays whole and no byte is missing, so the walk must reach node2 and end with
  // NoNextNode, not FileEnded.
  broken.nodes[1].sizeField = 76;

  struct Walked {
    WalkEnd end;
    std::uint64_t at;
  };
  struct Case {
    std::string path;
    ViewKind view;
    // Only the beginning is compared, which leaves the text after "cannot open (" free to differ
    // between systems.
    std::string failure;  // how it starts; empty when the file opens
    std::uint64_t size;
    std::uint32_t headerRead, headerSize;
    // Left out where the header is not whole or the file does not open; end and stoppedAt are then
    // not checked.
    std::optional<Walked> walked;  // when the walk's end says something
  };
  // A cut walk stops at the start of the record it could not read whole. In cut.scm the first
  // record ends at 65 + 101 = 166 and the second needs bytes up to 267, so 200 bytes give a stop
  // at 166. In cut.btl the second entry has 20 of its 40 bytes, and the stop is 89 + 40 = 129.
  std::vector<Case> cases = {
      {dir.Write("good.scm", schema.Bytes()), ViewKind::Schema, "", schema.Bytes().size(), 65, 65,
       Walked{WalkEnd::PastLast, 65 + 3 * 101}},
      // The second block record is cut.
      {dir.Write("cut.scm", Cut(schema.Bytes(), 200)), ViewKind::Schema, "", 200, 65, 65,
       Walked{WalkEnd::FileEnded, 65 + 101}},
      {dir.Write("empty.scm", {}), ViewKind::Schema, "", 0, 0, 65, std::nullopt},
      {dir.Write("good.lbk", lastWrite.Bytes()), ViewKind::LastWriteBlock, "", 24 + 2 * 45, 24, 24,
       Walked{WalkEnd::PastLast, 24 + 2 * 45}},
      {dir.Write("cut.lbk", Cut(lastWrite.Bytes(), 24 + 45 + 10)), ViewKind::LastWriteBlock, "", 79, 24, 24,
       Walked{WalkEnd::FileEnded, 24 + 45}},
      {dir.Write("tiny.lbk", {1, 2, 3}), ViewKind::LastWriteBlock, "", 3, 3, 24, std::nullopt},
      {dir.Write("good.bdx", index.Bytes()), ViewKind::BlobIndex, "", 89 + 2 * 40, 89, 89,
       Walked{WalkEnd::PastLast, 89 + 2 * 40}},
      {dir.Write("cut.bdx", Cut(index.Bytes(), 50)), ViewKind::BlobIndex, "", 50, 50, 89, std::nullopt},
      {dir.Write("cut.btl", Cut(BlobTimelineFileSpec{index.header, {{}, {}}}.Bytes(), 89 + 60)),
       ViewKind::BlobTimeline, "", 149, 89, 89, Walked{WalkEnd::FileEnded, 89 + 40}},
      {dir.Write("empty.btl", {}), ViewKind::BlobTimeline, "", 0, 0, 89, std::nullopt},
      {dir.Write("good.bdt", data.Bytes()), ViewKind::BlobData, "", data.Bytes().size(), 89, 89,
       Walked{WalkEnd::PastLast, data.Bytes().size()}},
      {dir.Write("cut.bdt", Cut(data.Bytes(), node2 + 30)), ViewKind::BlobData, "", node2 + 30, 89, 89,
       Walked{WalkEnd::FileEnded, node2}},
      {dir.Write("broken.bdt", broken.Bytes()), ViewKind::BlobData, "", broken.Bytes().size(), 89, 89,
       Walked{WalkEnd::NoNextNode, node2}},
      {dir.Join("missing.bdt"), ViewKind::BlobData, "cannot open (", 0, 0, 0, std::nullopt},
      {dir.MakeDir("folder.scm"), ViewKind::Schema, "is a folder", 0, 0, 0, std::nullopt},
  };
#ifndef _WIN32
  // A FIFO exists and is no folder, yet opening one for reading can block until a writer comes, so
  // it must be turned down by its type. Windows has no mkfifo, hence the guard.
  const std::string fifo = dir.Join("fifo.bdx");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back({fifo, ViewKind::BlobIndex, "not a regular file", 0, 0, 0, std::nullopt});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Shown shown(c.path);
    const ReadOutcome& outcome = shown.controller.Outcome();
    EXPECT_EQ(shown.controller.GetViewKind(), c.view);
    EXPECT_EQ(outcome.opened, c.failure.empty());
    EXPECT_TRUE(outcome.failure.starts_with(c.failure)) << outcome.failure;
    // Every string starts with an empty one, so the check above proves nothing for files that
    // open; this one demands that their failure text be empty.
    EXPECT_EQ(outcome.failure.empty(), c.failure.empty()) << outcome.failure;
    EXPECT_EQ(outcome.fileSize, c.size);
    EXPECT_EQ(outcome.headerRead, c.headerRead);
    EXPECT_EQ(outcome.headerSize, c.headerSize);
    // A file that does not open has 0 of 0 header bytes and does not count as cut, while an empty
    // schema file has 0 of 65 and does.
    EXPECT_EQ(outcome.HeaderCut(), c.headerRead < c.headerSize);
    if (c.walked) {
      EXPECT_EQ(outcome.end, c.walked->end);
      EXPECT_EQ(outcome.stoppedAt, c.walked->at);
    }
  }

  // No view: nothing is opened.
  const Shown none(dir.Write("notes.txt", {1}));
  // The file exists, but no view takes it: it is not opened, and the empty failure text tells this
  // apart from an open that failed.
  EXPECT_FALSE(none.controller.Outcome().opened);
  EXPECT_EQ(none.controller.Outcome().failure, "");
}

// The host's files below a folder, counting the files opened.
class CountingSource final : public source::Source {
 public:
  explicit CountingSource(std::string folder) : folder_(std::move(folder)) {}
  source::EntryStat Stat(const std::string& path) const override { return host_.Stat(Below(path)); }
  source::Listing List(const std::string& folder, std::size_t limit) const override {
    return host_.List(Below(folder), limit);
  }
  // Counts before the host tries, so a failed open counts too; missing.bdt is expected to cost one
  // open like the others. Stat and List pass through uncounted.
  std::unique_ptr<source::Reader> Open(const std::string& path, std::string& error) const override {
    ++opens;
    return host_.Open(Below(path), error);
  }
  // Mutable because Open is const in the interface.
  mutable int opens = 0;

 private:
  // An empty path means the folder itself and must not gain a trailing slash.
  std::string Below(const std::string& path) const { return path.empty() ? folder_ : folder_ + "/" + path; }
  source::HostSource host_;
  std::string folder_;
};

TEST(ReadOutcome, ShowingAFileOpensItOnce) {
  TempDir dir;
  const auto counting = std::make_shared<CountingSource>(dir.Path());
  // Covers the folder the files are written to, so the command's opens go through the counter.
  // Declared after dir, it is gone before the folder is.
  const source::Mount mount(dir.Path(), counting);
  BlobIndexFileSpec index;
  index.entries.resize(1);
  const std::vector<std::string> paths = {
      dir.Write("a.scm", SchemaSpec::WithBlockIds({1}).Bytes()),
      dir.Write("a.lbk", LastWriteSpec{}.Bytes()),
      dir.Write("a.bdx", index.Bytes()),
      dir.Write("a.btl", Cut(index.Bytes(), 50)),
      dir.Write("a.bdt", TwoChunks().Bytes()),
      dir.Join("missing.bdt"),
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    // The one counter serves all paths, so each run starts from zero.
    counting->opens = 0;
    const CliRun run = RunCliIn({"show", path});
    // Even the missing file must print something, so a run that did nothing cannot pass.
    EXPECT_FALSE(run.out.empty());
    EXPECT_EQ(counting->opens, 1);
  }
}

}  // namespace
}  // namespace merovin::test
