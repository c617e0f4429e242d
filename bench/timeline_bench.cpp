// The timeline's overview of a database of 1,000,000 blocks beside the schema
// view's fill of the same schema file: the overview reads nothing else and
// should stay within twice the fill. Fresh memory is costly to touch on some
// virtual machines; GLIBC_TUNABLES=glibc.malloc.mmap_max=0:glibc.malloc.trim_threshold=4000000000
// keeps freed pages mapped, which parts that cost from the code's own.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "database/Database.h"
#include "mkdb/Layout.h"
#include "records/Access.h"
#include "timeline/Timeline.h"
#include "views/SchemaView.h"

namespace merovin::bench {
namespace {

constexpr std::uint32_t kBlocks = 1000000;
constexpr std::uint32_t kStreams = 16;

// A database folder holding only a schema file: each stream records blocks
// of a minute back to back, with a pause of five minutes before every
// hundredth block.
std::string LargeDatabase() {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "merovin-bench-timeline";
  const std::filesystem::path schema = root / mkdb::KindFile(1, kinds::FileKind::Schema);
  const std::uint64_t size = records::SchemaHeader::kSize + std::uint64_t{kBlocks} * records::SchemaBlock::kSize +
                             records::ChecksumTrailer::kSize + 4;
  std::error_code ec;
  if (std::filesystem::file_size(schema, ec) == size) return root.string();
  std::filesystem::create_directories(schema.parent_path());
  std::vector<std::uint8_t> bytes(size);
  using H = records::SchemaHeader;
  using B = records::SchemaBlock;
  records::PutU32(bytes.data(), H::StructSize, H::kSize);
  records::PutU32(bytes.data(), H::PdbType, 1);
  records::PutU32(bytes.data(), H::BlockCount, kBlocks);
  records::PutU32(bytes.data(), H::AllocColSize, kStreams);
  records::PutU32(bytes.data(), H::AllocRowSize, kBlocks / kStreams);
  constexpr std::int64_t kMinute = 60000000, kStart = 1772323200000000;
  for (std::uint32_t i = 0; i < kBlocks; ++i) {
    std::uint8_t* r = bytes.data() + H::kSize + std::uint64_t{i} * B::kSize;
    const std::uint32_t stream = i % kStreams, pos = i / kStreams;
    const std::int64_t start = kStart + std::int64_t{pos} * kMinute + std::int64_t{pos / 100} * 5 * kMinute;
    records::PutU32(r, B::BlockId, ((pos + 1) << 16) | (stream + 1));
    records::PutStream(r, B::StreamId, {Tovi::Guid{}, static_cast<std::uint8_t>(stream)});
    records::PutU32(r, B::RecType, 1);
    records::PutS64(r, B::StartTime, start);
    records::PutS64(r, B::EndTime, start + kMinute - 40000);
    records::PutU32(r, B::Order, i);
  }
  records::PutU32(bytes.data() + size - 12, records::ChecksumTrailer::TrailerSize, records::ChecksumTrailer::kSize);
  records::PutU32(bytes.data() + size - 12, records::ChecksumTrailer::Length, 4);
  std::ofstream(schema, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
  return root.string();
}

class NoMessages : public MessageSink {
 public:
  void ShowMessage(const std::string&) override {}
};

void SchemaViewFill(benchmark::State& state) {
  const std::string root = LargeDatabase();
  const std::string schema = root + "/" + mkdb::KindFile(1, kinds::FileKind::Schema);
  Table header, contents;
  NoMessages sink;
  ViewTarget target{header, contents, sink};
  for (auto _ : state) {
    ShowSchemaFile(schema, target);
    state.counters["rows"] = static_cast<double>(contents.RowCount());
    state.PauseTiming();
    header.Clear();
    contents.Clear();
    state.ResumeTiming();
  }
}

// The part of the overview that the database model does: read the schema
// file into block records and index them.
void DatabaseOpen(benchmark::State& state) {
  const std::string root = LargeDatabase();
  for (auto _ : state) {
    const std::optional<db::Database> database = db::Database::Open(root);
    state.counters["blocks"] = static_cast<double>(database->Blocks().size());
  }
}

void TimelineOverview(benchmark::State& state) {
  const std::string root = LargeDatabase();
  for (auto _ : state) {
    const std::optional<db::Database> database = db::Database::Open(root);
    const timeline::Timeline line = timeline::BuildOverview(*database, {});
    state.counters["streams"] = static_cast<double>(line.streams.size());
    state.counters["gaps"] = static_cast<double>(line.streams.front().gaps.size());
  }
}

}  // namespace

BENCHMARK(SchemaViewFill)->Unit(benchmark::kMillisecond);
BENCHMARK(DatabaseOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(TimelineOverview)->Unit(benchmark::kMillisecond);

}  // namespace merovin::bench
