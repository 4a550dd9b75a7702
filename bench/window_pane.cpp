// The window's report pane: taking a whole data-log report of 2^19, 2^21 and 2^23 lines,
// painting a screenful at the top, the middle and the end of such a report, and copying 10 000
// lines of it.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QFont>
#include <QScrollBar>
#include <QWindow>

#include "analysis/spectrum.h"
#include "bench/strong_bins.h"
#include "pane/report_pane.h"
#include "tests/support/offscreen_application.h"

namespace {

QApplication* Application() { return fixture::OffscreenApplication<QApplication>("bench"); }

/// One Window report with every bin strong, kept as one text and the end of each line.
struct Report {
    std::string Text;
    std::vector<std::size_t> Ends;

    template <class Sink>
    void ForEachLine(Sink&& sink) const {
        std::size_t start = 0;
        for (std::size_t end : Ends) {
            sink(std::string_view(Text).substr(start, end - start));
            start = end;
        }
    }
};

/// The data-log report of the FFT size that gives lines data-log lines (and the few others).
const Report& DataLogReport(int64_t lines) {
    static std::map<int64_t, Report> reports;
    Report& report = reports[lines];
    if (!report.Ends.empty()) return report;
    const AnalysisSettings settings{.FFTsize = static_cast<int32_t>(2 * (lines + 1)),
                                    .DataLog = true};
    SpectrumBlock block(settings.FFTsize, 44100);
    block.AllocateSamples();
    FillStrongBins(block, ReportVariant::Window, 5);
    WriteSpectrumReport(
        settings, block, ReportVariant::Window,
        [&report](std::string_view line) {
            report.Text.append(line);
            report.Ends.push_back(report.Text.size());
        },
        {}, ",");
    return report;
}

/// A shown pane of the window's size and font.
void Dress(ReportPane& pane) {
    QFont font("Liberation Mono");
    font.setPixelSize(12);
    pane.setFont(font);
    pane.resize(760, 410);
    pane.show();
}

void Fill(ReportPane& pane, const Report& report) {
    report.ForEachLine([&pane](std::string_view line) { pane.AppendPending(line); });
    pane.PublishPending();
}

/// Appends one whole report to a shown empty pane and paints the newest lines.
void BM_PaneAppendsReport(benchmark::State& state) {
    Application();
    const Report& report = DataLogReport(state.range(0));
    std::unique_ptr<ReportPane> pane;
    for (auto _ : state) {
        state.PauseTiming();
        pane = std::make_unique<ReportPane>();  // the last one goes outside the timing
        Dress(*pane);
        QApplication::processEvents();
        state.ResumeTiming();
        Fill(*pane, report);
        pane->viewport()->repaint();
    }
    state.counters["lines"] = static_cast<double>(report.Ends.size());
    state.counters["line"] = benchmark::Counter(
        static_cast<double>(report.Ends.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaneAppendsReport)
    ->Arg(int64_t{1} << 19)
    ->Arg(int64_t{1} << 21)
    ->Arg(int64_t{1} << 23)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// The pane holding the 2^23-line report, made once.
ReportPane& LargePane() {
    static ReportPane* pane = [] {
        auto* made = new ReportPane;
        Dress(*made);
        Fill(*made, DataLogReport(int64_t{1} << 23));
        QApplication::processEvents();  // shown and exposed, so that repaint paints
        return made;
    }();
    return *pane;
}

/// Paints one screenful of the 2^23-line report at the top (0), the middle (1) or the end (2).
void BM_PanePaintsScreenful(benchmark::State& state) {
    Application();
    ReportPane& pane = LargePane();
    QScrollBar* bar = pane.verticalScrollBar();
    const int value = state.range(0) == 0   ? 0
                      : state.range(0) == 1 ? bar->maximum() / 2
                                            : bar->maximum();
    bar->setValue(value);
    QApplication::processEvents();
    for (auto _ : state) pane.viewport()->repaint();
    state.counters["exposed"] = pane.viewport()->isVisible() && pane.windowHandle() != nullptr &&
                                pane.windowHandle()->isExposed();
}
BENCHMARK(BM_PanePaintsScreenful)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

/// Selects 10 000 lines in the middle of the 2^23-line report and copies them.
void BM_PaneCopies10000Lines(benchmark::State& state) {
    Application();
    ReportPane& pane = LargePane();
    const int64_t from = pane.Store().LineCount() / 2;
    pane.Select({from, 3}, {from + 10000, 3});
    for (auto _ : state) pane.Copy();
    state.counters["bytes"] =
        static_cast<double>(pane.Store().TextSize({from, 3}, {from + 10000, 3}));
}
BENCHMARK(BM_PaneCopies10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
