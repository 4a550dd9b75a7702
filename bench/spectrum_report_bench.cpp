// WriteSpectrumReport with every bin strong, so that each bin writes a data-log line, into a
// sink that discards the lines; and the same walk handing its data log on, as the view takes it.
#include <cstddef>
#include <span>
#include <string_view>

#include <benchmark/benchmark.h>

#include "analysis/spectrum.h"
#include "bench/strong_bins.h"

namespace {

void BM_WriteSpectrumReport(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    const auto variant = static_cast<ReportVariant>(state.range(1));
    SpectrumBlock block(n, 44100);
    if (!block.AllocateSamples()) {
        state.SkipWithError("no memory for the block");
        return;
    }
    FillStrongBins(block, variant, 3);
    const AnalysisSettings settings{.FFTsize = n, .DataLog = true};
    std::size_t bytes = 0;
    const LineSink discard = [&](std::string_view line) { bytes += line.size(); };
    for (auto _ : state) {
        WriteSpectrumReport(settings, block, variant, discard, "header", ",");
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["line"] =
        benchmark::Counter(block.BinCount - 1, benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * (block.BinCount - 1));
}

BENCHMARK(BM_WriteSpectrumReport)
    ->ArgsProduct({{1 << 16, 1 << 20},
                   {static_cast<int>(ReportVariant::File),
                    static_cast<int>(ReportVariant::Window)}})
    ->ArgNames({"size", "variant"})
    ->Unit(benchmark::kMillisecond);

void BM_HandDataLogOn(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    SpectrumBlock block(n, 44100);
    if (!block.AllocateSamples()) {
        state.SkipWithError("no memory for the block");
        return;
    }
    FillStrongBins(block, ReportVariant::File, 3);
    const AnalysisSettings settings{.FFTsize = n, .DataLog = true};
    std::size_t lines = 0;
    const LineSink discard = [&](std::string_view) { ++lines; };
    double total = 0;
    const DataLogHook take = [&](std::span<const DataLogBin> bins) {
        for (const DataLogBin& bin : bins) total += bin.Amplitude1 + bin.PhaseDifference;
    };
    for (auto _ : state) {
        WriteSpectrumReportHandingOn(settings, block, ReportVariant::File, discard, take, "header");
        benchmark::DoNotOptimize(total);
    }
    state.counters["line"] =
        benchmark::Counter(block.BinCount - 1, benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * (block.BinCount - 1));
}

BENCHMARK(BM_HandDataLogOn)
    ->Arg(1 << 16)
    ->Arg(1 << 20)
    ->ArgName("size")
    ->Unit(benchmark::kMillisecond);

}  // namespace
