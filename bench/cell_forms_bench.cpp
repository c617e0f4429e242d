// Nanoseconds per cell by value form: each iteration forms one cell's text
// from stored bytes, cycling through 4096 different values.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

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

void FormCell(benchmark::State& state, Form form, Values values) {
  const std::vector<std::uint8_t> samples = Samples(form, values);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatField(form, samples.data() + i * 17));
    i = (i + 1) % kSamples;
  }
}

BENCHMARK_CAPTURE(FormCell, grouped_number, Form::GroupedU32, Values::Sequential);
BENCHMARK_CAPTURE(FormCell, grouped_number_random, Form::GroupedS64, Values::Random);
BENCHMARK_CAPTURE(FormCell, hex, Form::Hex32, Values::Random);
BENCHMARK_CAPTURE(FormCell, time, Form::Time, Values::Sequential);
BENCHMARK_CAPTURE(FormCell, time_random, Form::Time, Values::Random);
BENCHMARK_CAPTURE(FormCell, time_with_value, Form::TimeWithValue, Values::Sequential);
BENCHMARK_CAPTURE(FormCell, guid, Form::GuidText, Values::Random);
BENCHMARK_CAPTURE(FormCell, stream_id, Form::StreamId, Values::Random);

}  // namespace
}  // namespace merovin::bench
