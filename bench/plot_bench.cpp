// wavspec-plot's two costs: reading a report (which grows with its lines) and drawing it (which
// should not). The reports are the console's File variant with every bin strong: one data-log
// line per bin, the worst case.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "analysis/spectrum.h"
#include "base/unique_file.h"
#include "bench/strong_bins.h"
#include "render/picture.h"
#include "report/report_reader.h"
#include "tests/support/offscreen_application.h"

namespace {

void Application() { fixture::OffscreenApplication<QGuiApplication>("bench"); }

/// Writes the File report of an FFT of size n with every bin strong, line by line, to sink.
void WriteStrongReport(int32_t n, const LineSink& sink) {
    SpectrumBlock block(n, 48000);
    if (!block.AllocateSamples()) return;
    FillStrongBins(block, ReportVariant::File, 7);
    const AnalysisSettings settings{.FFTsize = n, .DataLog = true};
    WriteSpectrumReport(settings, block, ReportVariant::File, sink,
                        "File: strong.wav\nSample rate: 48000 Hz\nDuration: 1.000 s", ".");
}

/// The report text of size n, made once per size.
const std::string& ReportText(int32_t n) {
    static std::map<int32_t, std::string> texts;
    std::string& text = texts[n];
    if (text.empty()) {
        WriteStrongReport(n, [&text](std::string_view line) {
            text.append(line);
            text.push_back('\n');
        });
    }
    return text;
}

void BM_ParseReport(benchmark::State& state) {
    const std::string& text = ReportText(static_cast<int32_t>(state.range(0)));
    std::size_t lines = 0;
    for (auto _ : state) {
        const report::Report report = report::ParseReport(text);
        lines = report.DataLog.size();
        benchmark::DoNotOptimize(report.DataLog.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["line"] = benchmark::Counter(
        static_cast<double>(lines),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseReport)
    ->RangeMultiplier(16)
    ->Range(1 << 16, 1 << 20)
    ->Unit(benchmark::kMillisecond);

/// A report file of size n in the temporary folder, removed when the benchmark ends.
class ReportFile {
  public:
    explicit ReportFile(int32_t n)
        : path_((std::filesystem::temp_directory_path() /
                 ("plot-bench-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".txt"))
                    .string()) {
        base::UniqueFile file(std::fopen(path_.c_str(), "w"));
        if (!file) return;
        WriteStrongReport(n, [&file](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), file.get());
            std::fputc('\n', file.get());
        });
        if (std::fclose(file.release()) != 0) return;
        bytes_ = std::filesystem::file_size(path_);
    }
    ~ReportFile() { std::filesystem::remove(path_); }
    const std::string& Path() const { return path_; }
    uintmax_t Bytes() const { return bytes_; }

  private:
    std::string path_;
    uintmax_t bytes_ = 0;
};

/// The whole read of a file from the page cache: the program's path, without the drawing.
void BM_ReadReportFile(benchmark::State& state) {
    const ReportFile file(static_cast<int32_t>(state.range(0)));
    if (file.Bytes() == 0) {
        state.SkipWithError("cannot write the report file");
        return;
    }
    report::ReadReport(file.Path());  // into the page cache
    for (auto _ : state) {
        const report::Report report = report::ReadReport(file.Path());
        benchmark::DoNotOptimize(report.DataLog.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.Bytes()));
}
BENCHMARK(BM_ReadReportFile)
    ->Arg(1 << 20)
    ->Arg(1 << 24)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// Drawing the picture at the default size, without encoding it: the envelope and the painting.
void BM_DrawReport(benchmark::State& state) {
    Application();
    const report::Report report =
        report::ParseReport(ReportText(static_cast<int32_t>(state.range(0))));
    render::PlotOptions options;
    options.LogFrequency = state.range(1) != 0;
    QImage image(options.Width, options.Height, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        render::DrawReport(painter, report, options);
    }
}
BENCHMARK(BM_DrawReport)
    ->ArgsProduct({{1 << 10, 1 << 16, 1 << 20}, {0, 1}})
    ->ArgNames({"size", "log"})
    ->Unit(benchmark::kMillisecond);

/// Drawing one and several reports in one picture: each further report adds its own envelopes
/// and nothing more.
void BM_DrawReports(benchmark::State& state) {
    Application();
    const report::Report report =
        report::ParseReport(ReportText(static_cast<int32_t>(state.range(0))));
    const std::vector<render::LabelledReport> reports(static_cast<std::size_t>(state.range(1)),
                                                      {"strong.txt", report});
    render::PlotOptions options;
    QImage image(options.Width, options.Height, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        render::DrawReports(painter, reports, options);
    }
}
BENCHMARK(BM_DrawReports)
    ->ArgsProduct({{1 << 20, 1 << 24}, {1, 2}})
    ->ArgNames({"size", "reports"})
    ->Unit(benchmark::kMillisecond);

/// Encoding the drawn picture of a large report as PNG.
void BM_EncodePng(benchmark::State& state) {
    Application();
    const report::Report report = report::ParseReport(ReportText(1 << 20));
    render::PlotOptions options;
    QImage image(options.Width, options.Height, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        render::DrawReport(painter, report, options);
    }
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        benchmark::DoNotOptimize(buffer.data().size());
    }
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

}  // namespace
