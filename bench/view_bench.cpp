// wavspec-view's repaint: the three panels of a 1600 x 1000 view over a report of 2^23 strong
// bins, at every zoom; the min/max pyramid keeps the cost from growing with the bins shown.
#include <memory>
#include <random>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include "view/spectrum_canvas.h"
#include "tests/support/offscreen_application.h"

namespace {

QApplication* WidgetApplication() { return fixture::OffscreenApplication<QApplication>("bench"); }

/// A layer of bins strong data-log lines with random levels and phases, at 48000 Hz.
std::unique_ptr<view::Layer> StrongLayer(int32_t bins) {
    report::Report report;
    report.Totals.FFTsize = 2 * int64_t{bins};
    report.Totals.Window = "Hanning";
    report.Samplerate = 48000;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> amplitude(0.001f, 100), phase(-360, 360);
    report.DataLog.reserve(static_cast<std::size_t>(bins));
    for (int32_t bin = 1; bin < bins; ++bin) {
        report.DataLog.push_back({bin, amplitude(random), amplitude(random), phase(random)});
    }
    report.Totals.Amax1 = report.Totals.Amax2 = 100;
    for (int32_t k = 1; k <= 8; ++k)
        report.Ranges.push_back({k * (bins / 8), 0, 10.0 * k, 5.0 * k});
    return std::make_unique<view::Layer>("strong", "strong", std::move(report), nullptr);
}

/// range(0): the part of the bins shown, as 2^-range(0) of them; range(1): logarithmic axis.
void BM_ViewRepaint(benchmark::State& state) {
    if (WidgetApplication() == nullptr) {
        state.SkipWithError("another benchmark made a QGuiApplication: run with a filter");
        return;
    }
    static view::Layers layers;
    if (layers.empty()) layers.push_back(StrongLayer(1 << 23));
    view::SpectrumCanvas canvas(layers);
    canvas.resize(1600, 1000);
    canvas.LayersChanged();
    canvas.SetLogarithmic(state.range(1) != 0);
    canvas.Span().ZoomAround(0.37, static_cast<double>(int64_t{1} << state.range(0)));
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        canvas.Paint(painter, QRectF(0, 0, 1600, 1000));
    }
}
BENCHMARK(BM_ViewRepaint)->ArgsProduct({{0, 4, 10, 18}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
