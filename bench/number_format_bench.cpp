// One data-log line's numbers (one integer, six reals) through the shortcut (into a buffer, as
// the report writes them, and appended to a string), through the plain expansion alone, and
// through snprintf for reference (which rounds exact halves to even).
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "analysis/number_format_internal.h"

namespace {

struct LineValues {
    int Bin;
    double Values[6];
};

std::vector<LineValues> DataLogValues() {
    // The magnitudes of a data-log line: frequency, two amplitudes, three angles in degrees.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> amplitude(0, 100), angle(-180, 180);
    std::vector<LineValues> lines(4096);
    for (int i = 0; i < 4096; ++i) {
        double phase1 = angle(random), phase2 = angle(random);
        lines[i] = {i + 1,
                    {44100.0 / 65536 * (i + 1), amplitude(random), amplitude(random), phase1,
                     phase2, phase2 - phase1}};
    }
    return lines;
}

constexpr int Widths[6] = {11, 11, 11, 10, 10, 10};
constexpr int Precisions[6] = {4, 6, 6, 5, 5, 5};

template <auto Append>
void FormatLines(benchmark::State& state) {
    const std::vector<LineValues> lines = DataLogValues();
    const RealFormat format{17, true, "."};
    std::string text;
    text.reserve(128);
    std::size_t next = 0;
    for (auto _ : state) {
        const LineValues& line = lines[next++ % lines.size()];
        text.clear();
        AppendInteger(text, line.Bin, 6);
        for (int k = 0; k < 6; ++k) Append(text, line.Values[k], Widths[k], Precisions[k], format);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["line"] = benchmark::Counter(
        1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The way the report writes a line: straight into a buffer with room for each number.
void BM_FormatDataLogLine(benchmark::State& state) {
    const std::vector<LineValues> lines = DataLogValues();
    const RealFormat format{17, true, "."};
    std::vector<char> text(IntegerCapacity(6) + 6 * FixedCapacity(11, 1));
    std::size_t next = 0;
    for (auto _ : state) {
        const LineValues& line = lines[next++ % lines.size()];
        char* end = WriteInteger(text.data(), line.Bin, 6);
        for (int k = 0; k < 6; ++k) {
            end = WriteFixed(end, line.Values[k], Widths[k], Precisions[k], format);
        }
        benchmark::DoNotOptimize(end);
    }
    state.counters["line"] = benchmark::Counter(
        1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FormatDataLogLineAppend(benchmark::State& state) { FormatLines<AppendFixed>(state); }
void BM_FormatDataLogLinePlain(benchmark::State& state) { FormatLines<AppendFixedPlain>(state); }

void BM_FormatDataLogLineSnprintf(benchmark::State& state) {
    const std::vector<LineValues> lines = DataLogValues();
    char text[160];
    std::size_t next = 0;
    for (auto _ : state) {
        const LineValues& l = lines[next++ % lines.size()];
        std::snprintf(text, sizeof text,
                      "%6d: F=%11.4f A1=%11.6f A2=%11.6f Fi1=%10.5f Fi2=%10.5f dFi=%10.5f", l.Bin,
                      l.Values[0], l.Values[1], l.Values[2], l.Values[3], l.Values[4], l.Values[5]);
        benchmark::DoNotOptimize(text);
    }
    state.counters["line"] = benchmark::Counter(
        1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_FormatDataLogLine);
BENCHMARK(BM_FormatDataLogLineAppend);
BENCHMARK(BM_FormatDataLogLinePlain);
BENCHMARK(BM_FormatDataLogLineSnprintf);

}  // namespace
