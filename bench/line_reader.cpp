// Reading automation lines: the cost must grow with the input, not with its square, whether it
// is one long line or many short ones.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/LineReader.h"

namespace {

// Puts the input in a temporary file, because LineReader works on a descriptor, then times
// building the reader and draining it. Throughput is reported in bytes, so a steady rate across
// the input sizes means linear cost.
void ReadAll(benchmark::State& state, const std::string& input) {
    for (auto _ : state) {
        state.PauseTiming();
        FILE* file = std::tmpfile();
        std::fwrite(input.data(), 1, input.size(), file);
        // The reader bypasses stdio: the bytes must have left its buffer and the offset must be
        // back at 0, or reading would start at the end.
        std::fflush(file);
        std::rewind(file);
        state.ResumeTiming();
        app::LineReader reader(::fileno(file), input.size());
        size_t lines = 0;
        while (reader.Next()) {
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
        state.PauseTiming();
        std::fclose(file);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}

void BM_OneLongLine(benchmark::State& state) {
    ReadAll(state, std::string(static_cast<size_t>(state.range(0)), 'x') + "\n");
}
BENCHMARK(BM_OneLongLine)->Range(1 << 20, 32 << 20)->Unit(benchmark::kMillisecond);

void BM_ManyShortLines(benchmark::State& state) {
    std::string input;
    // Whole lines of 26 bytes may overshoot slightly: 1,048,576 becomes 40,330 lines, 1,048,580
    // bytes.
    while (input.size() < static_cast<size_t>(state.range(0))) {
        input += "{\"cmd\":\"step\",\"frames\":1}\n";
    }
    ReadAll(state, input);
}
BENCHMARK(BM_ManyShortLines)->Range(1 << 20, 32 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
