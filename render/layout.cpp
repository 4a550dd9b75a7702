#include "render/layout.h"

#include <algorithm>
#include <cmath>

#include "render/facts.h"
#include "render/legend.h"
#include "render/title.h"

namespace render {

namespace {

// The size the proportions below were chosen at.
constexpr double DesignWidth = 1600;
constexpr double DesignHeight = 1000;
// The panels' shares of the height that they get, with and without range sums.
constexpr double SpectrumShare = 0.55;
constexpr double SumsShare = 0.17;
constexpr double SpectrumShareWithoutSums = 0.63;

struct Scale {
    double Font, Title, LineWidth;
};

Scale ScaleOf(const PlotOptions& options) {
    const double scale = std::min(options.Width / DesignWidth, options.Height / DesignHeight);
    return {std::max(11.0, 17 * scale), std::max(13.0, 22 * scale), std::max(1.0, 1.4 * scale)};
}

}  // namespace

PictureLayout LayOut(const std::vector<Facts>& facts, const PlotOptions& options,
                     std::vector<LegendEntry>* legend) {
    const double width = options.Width, height = options.Height;
    const Scale scale = ScaleOf(options);
    const double font = scale.Font;

    const double left = 7.6 * font;
    const double right = std::max(width - 2.0 * font, left + 1);
    const int titleLines = TitleLines(facts.size());
    const double titleHeight =
        titleLines == 1 ? 1.6 * scale.Title + 1.5 * font : 1.35 * font * titleLines;
    const QRectF titleBox(left, 0.6 * scale.Title, right - left, titleHeight);
    const double top = titleBox.bottom() + 0.8 * font;

    // The frequency axis first, with its final left and right, since the legend says where it
    // ends; the level axis follows once the panels' heights are known.
    Axis frequency = FrequencyAxis(facts, options, left, right);
    std::vector<LegendEntry> entries = LegendEntries(facts, options, frequency);
    const bool sums = std::any_of(facts.begin(), facts.end(),
                                  [](const Facts& f) { return !f.Data->Ranges.empty(); });
    const double gap = 2.4 * font;
    const int gaps = sums ? 2 : 1;
    // The legend takes what the panels leave of the height, at most.
    const double row = LegendRow(font);
    const double room = height - 0.4 * font - top - gaps * gap - 3.2 * font - 0.3 * height;
    const LegendGrid grid = FitLegend(entries, right - left, font, room);
    const double legendHeight = entries.empty() ? 0 : row * grid.Rows + 0.6 * font;
    const QRectF legendBox(left, height - 0.4 * font - legendHeight, right - left, legendHeight);

    const double bottom = legendBox.top() - 3.2 * font;
    const double panels = std::max(bottom - top - gaps * gap, 3.0);
    const double spectrumShare = sums ? SpectrumShare : SpectrumShareWithoutSums;
    const QRectF spectrum(left, top, right - left, panels * spectrumShare);
    QRectF sumsArea;
    double next = spectrum.bottom() + gap;
    if (sums) {
        sumsArea = QRectF(left, next, right - left, panels * SumsShare);
        next = sumsArea.bottom() + gap;
    }
    const QRectF phase(left, next, right - left, std::max(bottom - next, 1.0));

    double largestSum = 0;
    for (const Facts& f : facts) largestSum = std::max(largestSum, f.LargestSum);
    if (!(largestSum > 0)) largestSum = 1;
    if (legend != nullptr) *legend = std::move(entries);
    return PictureLayout{
        titleBox,
        spectrum,
        sumsArea,
        phase,
        legendBox,
        frequency,
        LevelAxis(facts, options, spectrum),
        Axis::Nice(AxisScale::Linear, 0, largestSum * 1.1, sumsArea.bottom(), sumsArea.top(),
                   SumSteps),
        Axis(AxisScale::Linear, -180, 180, phase.bottom(), phase.top()),
        font,
        scale.Title,
        scale.LineWidth,
    };
}

PictureLayout LayOut(const std::vector<LabelledReport>& reports, const PlotOptions& options) {
    return LayOut(FactsOf(reports), options, nullptr);
}

PictureLayout LayOut(const report::Report& report, const PlotOptions& options) {
    return LayOut({FactsOf(report, options.Name)}, options, nullptr);
}

}  // namespace render
