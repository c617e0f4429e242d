// The whole `merovin-cli show --format csv` path (controller walk, cell
// forms, printing into a sink that drops the bytes), each beside the bare
// read loop of the same file in the same run. Targets: the index and
// timeline files within 15 times their bare loop (aim 8), the data file
// within 3 times, the schema file within 10 times its loop with the
// checksum. ShowCsvBefore runs the same walk with the frozen printer and
// forms of tests/support (the code before the forms were rebuilt), for the
// before-and-after figures of one run.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <array>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "base/FileIo.h"
#include "bare_loops.h"
#include "bench_files.h"
#include "app/Controller.h"
#include "app/HeadlessHost.h"
#include "cli/Cli.h"
#include "support/FrozenPrinters.h"

namespace merovin::bench {
namespace {

constexpr std::uint32_t kSchemaRecords = 100000;

// A stream buffer that counts and drops what it is given.
class NullBuffer : public std::streambuf {
 public:
  std::uint64_t bytes = 0;

 protected:
  int_type overflow(int_type ch) override {
    ++bytes;
    return traits_type::not_eof(ch);
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += static_cast<std::uint64_t>(n);
    return n;
  }
};

void ReportOutput(benchmark::State& state, const NullBuffer& sink) {
  state.counters["outputMB"] = static_cast<double>(sink.bytes) / static_cast<double>(state.iterations()) / 1e6;
}

void ShowCsv(benchmark::State& state, std::string (*file)()) {
  const std::string path = file();
  NullBuffer sink;
  std::ostream out(&sink), err(&sink);
  for (auto _ : state) benchmark::DoNotOptimize(RunCli({"show", path, "--format", "csv"}, out, err));
  ReportOutput(state, sink);
}

// What `show PATH --format csv` did before: the controller's walk, then the
// frozen CSV printer.
void ShowCsvBefore(benchmark::State& state, std::string (*file)()) {
  const std::string path = file();
  NullBuffer sink;
  std::ostream out(&sink);
  for (auto _ : state) {
    HeadlessHost host;
    Controller controller(host);
    controller.SetPathBox(path);
    controller.OnRefresh();
    frozen::PrintCsv(controller.ContentsList(), out);
    out.flush();
  }
  ReportOutput(state, sink);
}

std::string Schema() { return Warm(SchemaFile(kSchemaRecords)); }

// The schema walk's reads: header, each block record, trailer, with the
// CRC-32 of the covered bytes.
void BareSchemaLoop(benchmark::State& state) {
  const std::string path = Schema();
  std::array<std::uint8_t, 101> record{};
  std::size_t rows = 0;
  for (auto _ : state) {
    Tovi::FileIo io;
    io.Open(path);
    std::array<std::uint8_t, 65> header{};
    io.Read(header.data(), header.size());
    uLong crc = crc32(0, header.data(), static_cast<uInt>(header.size()));
    rows = 0;
    while (rows < kSchemaRecords && io.Read(record.data(), record.size()) == record.size()) {
      crc = crc32(crc, record.data(), static_cast<uInt>(record.size()));
      ++rows;
    }
    std::array<std::uint8_t, 12> trailer{};
    io.Read(trailer.data(), trailer.size());
    benchmark::DoNotOptimize(crc);
    benchmark::DoNotOptimize(trailer);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK_CAPTURE(ShowCsv, blob_index_1M, IndexFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShowCsvBefore, blob_index_1M, IndexFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareEntryLoop, show_blob_index_1M, IndexFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShowCsv, blob_timeline_1M, TimelineFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShowCsvBefore, blob_timeline_1M, TimelineFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareEntryLoop, show_blob_timeline_1M, TimelineFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShowCsv, blob_data_200k_1_9GB, BigDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShowCsvBefore, blob_data_200k_1_9GB, BigDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareChunkLoop, show_blob_data_200k_1_9GB, BigDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShowCsv, schema_100k, Schema)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShowCsvBefore, schema_100k, Schema)->Unit(benchmark::kMillisecond);
BENCHMARK(BareSchemaLoop)->Name("BareSchemaLoop/show_schema_100k")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace merovin::bench
