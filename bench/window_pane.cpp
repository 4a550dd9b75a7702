// The window's report pane taking whole reports: one report with a data-log line for every bin
// at the default size, into an empty pane and into a pane that already holds nine such runs.
#include <string_view>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QScrollBar>

#include "analysis/spectrum.h"
#include "bench/strong_bins.h"
#include "window/ReportPane.h"

namespace {

QApplication& Application() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}

/// The pane lines of one Window report at the default size with every bin strong.
const QStringList& DataLogReport() {
    static const QStringList lines = [] {
        AnalysisSettings settings;
        settings.DataLog = true;
        SpectrumBlock block(settings.FFTsize, 44100);
        block.AllocateSamples();
        FillStrongBins(block, ReportVariant::Window, 5);
        QStringList report;
        WriteSpectrumReport(
            settings, block, ReportVariant::Window,
            [&report](std::string_view line) {
                report.append(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
            },
            {}, ",");
        return report;
    }();
    return lines;
}

/// Appends one report to a shown pane that holds state.range(0) earlier runs, then scrolls to
/// the top and back to the newest line with a repaint at each end, as a reader would.
void BM_PaneAppendsReport(benchmark::State& state) {
    Application();
    const QStringList& report = DataLogReport();
    for (auto _ : state) {
        state.PauseTiming();
        TReportPane pane;
        pane.resize(760, 410);
        pane.show();
        for (int64_t run = 0; run < state.range(0); ++run) pane.AppendLines(report);
        QApplication::processEvents();
        state.ResumeTiming();

        pane.AppendLines(report);
        pane.verticalScrollBar()->setValue(0);
        pane.viewport()->repaint();
        pane.verticalScrollBar()->setValue(pane.verticalScrollBar()->maximum());
        pane.viewport()->repaint();
    }
    state.counters["lines"] = static_cast<double>(report.size());
}
BENCHMARK(BM_PaneAppendsReport)->Arg(0)->Arg(9)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
