// The printers' output stays byte for byte what the frozen printers (the
// forms and printers as they were before they were rebuilt for speed) give:
// on a demo database, a damaged one and files of odd values, in several
// time zones, before and after a sort.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "mkdb/Database.h"
#include "support/BlockFixtures.h"
#include "support/FrozenPrinters.h"
#include "support/SchemaFixtures.h"
#include "support/TableText.h"
#include "support/TempDir.h"
#include "support/ZoneScope.h"
#include "views/Bytes.h"

namespace merovin::test {
namespace {

constexpr const char* kZones[] = {"UTC", "Europe/Berlin", "Asia/Kathmandu", "Australia/Lord_Howe",
                                  "America/Sao_Paulo"};

// Times that test the forms: the extremes, around the epoch, the first and
// last instants of the years 1 to 9999, daylight-saving changes, and
// microseconds just below a second.
const std::int64_t kOddTimes[] = {INT64_MIN, INT64_MIN + 1, -62135596800000000, -62135596800000001,
                                  -62135550000000000, 253402300799999999, 253402300800000000,
                                  253402250000000000, -1, 0, 1, 999999, 1000000, -1000000, 1700000000123456,
                                  1711846799999999, 1711846800000000, 1729987200000000, 1729990800000000,
                                  INT64_MAX - 1, INT64_MAX};
const std::uint32_t kOddWords[] = {0, 1, 999, 1000, 999999, 1000000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE,
                                   0xFFFFFFFF, 0x27100001, 0x00002710, 0x270F270F};

// Each odd value in turn, then values from a seeded generator.
struct OddValues {
  std::mt19937_64 random{2024};
  std::size_t next = 0;
  std::int64_t Time() { return next < std::size(kOddTimes) ? kOddTimes[next++] : static_cast<std::int64_t>(random()); }
  std::uint32_t Word() {
    const std::uint64_t r = random();
    return r % 2 ? kOddWords[r / 2 % std::size(kOddWords)] : static_cast<std::uint32_t>(r >> 32);
  }
  Tovi::Guid Guid() {
    std::uint8_t bytes[16];
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return Tovi::Guid::FromBytes(bytes);
  }
};

// Files whose every field takes odd values; their names hold a quote, a
// comma and a byte that is not UTF-8, which JSON and text print.
std::vector<std::string> OddFiles(const TempDir& dir) {
  OddValues odd;
  const std::string name = "odd \"name\",\xff";
  std::vector<std::string> files;

  SchemaSpec schema;
  schema.size = -5;
  schema.pdbType = 7;
  schema.mountState = 2;
  schema.nowWriting = 200;
  schema.allocColSize = 64;
  schema.allocRowSize = 1;
  for (int i = 0; i < 40; ++i) {
    SchemaBlockSpec b;
    b.blockId = odd.Word();
    b.streamGuid = odd.Guid();
    b.streamIndex = static_cast<std::uint8_t>(odd.Word());
    b.mountRecType = odd.Word(), b.recType = odd.Word();
    b.startTime = odd.Time(), b.endTime = odd.Time();
    b.startOverlapId = odd.Word(), b.endOverlapId = odd.Word(), b.lastOverlapId = odd.Word(), b.order = odd.Word();
    b.flags = odd.Word(), b.recSize = odd.Word(), b.dummyRecSize = odd.Word();
    schema.blocks.push_back(b);
  }
  files.push_back(dir.Write(name + ".scm", schema.Bytes()));

  LastWriteSpec lastWrite;
  lastWrite.pdbType = 3;
  for (int i = 0; i < 10; ++i)
    lastWrite.entries.push_back({odd.Guid(), static_cast<std::uint8_t>(odd.Word()), odd.Word(),
                                 static_cast<std::int32_t>(odd.Word()), static_cast<std::int32_t>(odd.Word()),
                                 odd.Word(), static_cast<std::int32_t>(odd.Word())});
  files.push_back(dir.Write(name + ".lbk", lastWrite.Bytes()));

  BlockHeaderSpec header;
  header.blockId = 0x27102710;
  header.startTime = odd.Time();
  header.endTime = INT64_MIN;
  header.flags = 0xFFFFFFFF;
  BlobIndexFileSpec index{header, {}};
  BlobTimelineFileSpec timeline{header, {}};
  for (int i = 0; i < 60; ++i) {
    index.entries.push_back({odd.Time(), odd.Time(), odd.Word(), static_cast<std::int32_t>(odd.Word()), odd.Word(),
                             odd.Word()});
    timeline.entries.push_back({odd.Time(), odd.Time(), odd.Word(), odd.Word(), static_cast<std::int32_t>(odd.Word()),
                                odd.Word()});
  }
  files.push_back(dir.Write(name + ".bdx", index.Bytes()));
  files.push_back(dir.Write(name + ".btl", timeline.Bytes()));

  // Nodes with and without a stream info, odd stream infos, and a broken
  // node the walk resynchronises behind.
  BlobDataFileSpec data{header, {}};
  for (int i = 0; i < 12; ++i) {
    ChunkNodeSpec node;
    node.avId = odd.Guid();
    node.time = odd.Time();
    node.overlapId = odd.Word(), node.recType = odd.Word(), node.flags = odd.Word();
    node.prevNodeOffset = static_cast<std::int32_t>(odd.Word());
    if (i % 3 != 2)
      node.streamInfos.push_back({42, static_cast<std::int32_t>(odd.Word()), static_cast<std::int32_t>(odd.Word()),
                                   odd.Guid(), static_cast<std::uint16_t>(i % 6)});
    if (i == 5) node.sizeField = 76;
    data.nodes.push_back(node);
  }
  files.push_back(dir.Write(name + ".bdt", data.Bytes()));
  return files;
}

std::vector<std::string> DatabaseFiles(const TempDir& dir, bool damage) {
  mkdb::Options options;
  options.damage = damage;
  options.nodes = 20;
  mkdb::DatabaseSummary summary;
  std::string error;
  EXPECT_TRUE(mkdb::WriteDatabaseTree(dir.Path(), options, summary, error)) << error;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  return files;
}

template <typename Print>
std::string Printed(Print print) {
  std::ostringstream out;
  print(out);
  return out.str();
}

// Every printer of the shown state against its frozen twin.
void ExpectSameOutput(const Shown& shown) {
  const ShownState state{shown.controller.PathBox(), shown.controller.CurrentPath(), shown.controller.GetViewKind(),
                         shown.header(),            shown.contents(),              shown.host.messages};
  for (const Table* table : {&state.contents, &state.header})
    EXPECT_EQ(Printed([&](std::ostream& out) { PrintCsv(*table, out); }),
              Printed([&](std::ostream& out) { frozen::PrintCsv(*table, out); }));
  EXPECT_EQ(Printed([&](std::ostream& out) { PrintJson(state, out); }),
            Printed([&](std::ostream& out) { frozen::PrintJson(state, out); }));
  EXPECT_EQ(Printed([&](std::ostream& out) { PrintText(state, out); }),
            Printed([&](std::ostream& out) { frozen::PrintText(state, out); }));
}

TEST(PrintersMatchFrozen, OnDatabasesAndOddFilesInSeveralZones) {
  TempDir clean, damaged, odd;
  std::vector<std::string> files = DatabaseFiles(clean, false);
  const std::vector<std::string> damagedFiles = DatabaseFiles(damaged, true);
  const std::vector<std::string> oddFiles = OddFiles(odd);
  files.insert(files.end(), damagedFiles.begin(), damagedFiles.end());
  files.insert(files.end(), oddFiles.begin(), oddFiles.end());
  files.push_back(odd.Join("missing.bdx"));
  files.push_back(odd.Join("no view.txt"));

  for (const char* zone : kZones) {
    if (!ZoneInstalled(zone)) {
      std::cout << "time zone " << zone << " is not installed; skipped\n";
      continue;
    }
    ZoneScope scope(zone);
    for (const std::string& path : files) {
      SCOPED_TRACE(std::string(zone) + " " + path);
      Shown shown(path);
      shown.controller.SetPathBox(path);
      ExpectSameOutput(shown);
      if (shown.controller.GetViewKind() == ViewKind::Schema) {
        shown.controller.OnContentsColumnClick(4);
        ExpectSameOutput(shown);
      }
    }
  }
}

// The single cells too, each form on its odd values: the cell texts that
// the desktop's model shows.
TEST(PrintersMatchFrozen, EveryFormOnOddBytes) {
  OddValues odd;
  for (const char* zone : kZones) {
    if (!ZoneInstalled(zone)) continue;
    ZoneScope scope(zone);
    for (int i = 0; i < 400; ++i) {
      // A time or two words in front, GUID bytes and an index behind.
      std::uint8_t bytes[17];
      odd.Guid().ToBytes(bytes + 1);
      if (i % 2 == 0) {
        StoreU64(bytes, static_cast<std::uint64_t>(odd.Time()));
      } else {
        StoreU32(bytes, odd.Word());
        StoreU32(bytes + 4, odd.Word());
      }
      for (int f = 0; f < static_cast<int>(Form::Count_); ++f) {
        const Form form = static_cast<Form>(f);
        const std::string text = FormatField(form, bytes);
        ASSERT_EQ(text, frozen::FormatField(form, bytes)) << zone << " form " << f;
        // CSV quotes record cells by these alone.
        ASSERT_EQ(text.find_first_of("\"\r\n"), std::string::npos) << text;
        if (!FormMayHoldComma(form)) {
          ASSERT_EQ(text.find(','), std::string::npos) << text;
        }
      }
    }
  }
}

}  // namespace
}  // namespace merovin::test
