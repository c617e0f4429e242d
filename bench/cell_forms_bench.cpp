// Nanoseconds per cell by value form: each iteration forms one cell's text
// from stored bytes, cycling through 4096 different values. "before" runs
// the frozen forms of tests/support (snprintf, strings, localtime_r per
// cell), "string" today's forms returning a string, "buffer" today's forms
// written into the caller's buffer, as the printers use them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "records/ValueForms.h"
#include "support/FrozenPrinters.h"
#include "views/Bytes.h"
#include "views/Field.h"

namespace merovin::bench {
namespace {

constexpr std::size_t kSamples = 4096;

enum class Values { Sequential, Random };

// kSamples fields of the form, 17 bytes apart: sequential values count up
// (times a second apart, as a recording holds them); random ones spread
// over every bit (times over the years 1970 to 2100).
std::vector<std::uint8_t> Samples(Form form, Values values) {
  std::vector<std::uint8_t> bytes(kSamples * 17);
  std::mt19937_64 random(12);
  for (std::size_t i = 0; i < kSamples; ++i) {
    std::uint8_t* p = bytes.data() + i * 17;
    if (form == Form::Time || form == Form::TimeWithValue) {
      const std::int64_t time = values == Values::Sequential
                                    ? 1700000000000000 + static_cast<std::int64_t>(i) * 1000000 + 123456
                                    : static_cast<std::int64_t>(random() % 4102444800000000ull);
      StoreU64(p, static_cast<std::uint64_t>(time));
    } else {
      const std::uint64_t v = values == Values::Sequential ? 1000000 + i * 977 : random();
      StoreU64(p, v);
      StoreU64(p + 8, v * 0x9E3779B97F4A7C15ull);
      p[16] = static_cast<std::uint8_t>(i);
    }
  }
  return bytes;
}

enum class Way { Before, String, Buffer };

void FormCell(benchmark::State& state, Form form, Values values, Way way) {
  const std::vector<std::uint8_t> samples = Samples(form, values);
  CellBuffer buffer;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::uint8_t* field = samples.data() + i * 17;
    switch (way) {
      case Way::Before: benchmark::DoNotOptimize(frozen::FormatField(form, field)); break;
      case Way::String: benchmark::DoNotOptimize(FormatField(form, field)); break;
      case Way::Buffer:
        benchmark::DoNotOptimize(WriteField(form, field, buffer.data()));
        benchmark::ClobberMemory();
        break;
    }
    i = (i + 1) % kSamples;
  }
}

#define MEROVIN_FORM_BENCH(name, form, values)                                 \
  BENCHMARK_CAPTURE(FormCell, name##_before, form, values, Way::Before);       \
  BENCHMARK_CAPTURE(FormCell, name##_string, form, values, Way::String);       \
  BENCHMARK_CAPTURE(FormCell, name##_buffer, form, values, Way::Buffer)

MEROVIN_FORM_BENCH(grouped_number, Form::GroupedU32, Values::Sequential);
MEROVIN_FORM_BENCH(grouped_number_random, Form::GroupedS64, Values::Random);
MEROVIN_FORM_BENCH(hex, Form::Hex32, Values::Random);
MEROVIN_FORM_BENCH(time, Form::Time, Values::Sequential);
MEROVIN_FORM_BENCH(time_random, Form::Time, Values::Random);
MEROVIN_FORM_BENCH(time_with_value, Form::TimeWithValue, Values::Sequential);
MEROVIN_FORM_BENCH(guid, Form::GuidText, Values::Random);
MEROVIN_FORM_BENCH(stream_id, Form::StreamId, Values::Random);

}  // namespace
}  // namespace merovin::bench
