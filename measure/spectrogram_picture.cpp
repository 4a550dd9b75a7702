// The picture of spectrogram: each channel's levels over time and frequency as a heat map in a
// panel of its own, one under the other, with a colour bar for the levels. The measurement is
// reduced to the panels' pixels, so that the heat map is drawn as one image per channel.
#include <algorithm>
#include <cmath>
#include <memory>

#include "measure/average_command.h"
#include "measure/measure_pictures.h"
#include "measure/picture_axes.h"
#include "measure/picture_page.h"
#include "measurement/levels.h"
#include "measurement/spectrogram.h"
#include "render/axis_ticks.h"
#include "render/colour_scale.h"
#include "render/drawing_guard.h"
#include "render/heat_map.h"
#include "render/layout.h"
#include "render/paint_kit.h"

namespace measure {

namespace {

// The room right of the panels for the colour bar, its labels and its title, in font sizes.
constexpr double ColourBarRoom = 9;

struct SpectrogramData {
    measurement::SpectrogramResult Result;
    std::vector<QImage> Images;
    double Low = 0, High = 0;
    double StartS = 0, EndS = 0;
    QStringList Heading;
    QString Unit;
    bool LogFrequency = false;
};

std::vector<render::LegendEntry> LegendOf(int channels, const QString& unit) {
    std::vector<render::LegendEntry> entries;
    entries.push_back({render::LegendEntry::Swatch::None, render::TextColour, Qt::SolidLine,
                       channels == 2 ? QStringLiteral("Channel 1 above, channel 2 below.")
                                     : QStringLiteral("The one channel of a mono file.")});
    entries.push_back(
        {render::LegendEntry::Swatch::None, render::TextColour, Qt::SolidLine,
         QStringLiteral("Colour: level in %1 (spectrum scale), the strongest bin of each pixel "
                        "row, the mean of each column's segments; %2 dB shown.")
             .arg(unit)
             .arg(LevelSpan)});
    return entries;
}

Page LayOut(int width, int height, int headingLines, int channels,
            std::vector<render::LegendEntry>& legend) {
    const std::vector<double> shares(static_cast<std::size_t>(std::max(channels, 1)), 1.0);
    return LayOutPage(width, height, headingLines, shares, legend, ColourBarRoom);
}

void Paint(QPainter& painter, const SpectrogramData& data, int width, int height) {
    render::PrepareToDraw();
    const int channels = static_cast<int>(data.Images.size());
    std::vector<render::LegendEntry> legend = LegendOf(channels, data.Unit);
    const Page page =
        LayOut(width, height, static_cast<int>(data.Heading.size()), channels, legend);
    DrawPage(painter, page, data.Heading, legend);
    const auto& result = data.Result;
    for (int c = 0; c < channels; ++c) {
        const QRectF& area = page.Panels[static_cast<std::size_t>(c)];
        const render::Axis time(render::AxisScale::Linear, data.StartS, data.EndS, area.left(),
                                area.right());
        const render::Axis frequency(
            data.LogFrequency ? render::AxisScale::Logarithmic : render::AxisScale::Linear,
            result.RowEdgeHz.front(), result.RowEdgeHz.back(), area.bottom(), area.top());
        render::BottomTicks(painter, area, time.Ticks(render::FrequencySteps),
                            c + 1 == channels ? QStringLiteral("time / s") : QString(), page.Font);
        render::ValueTicks(painter, area, frequency.Ticks(render::LevelSteps), page.Font);
        render::SideTitle(painter, area, QStringLiteral("frequency / Hz (%1)").arg(c + 1),
                          page.Font);
        render::DrawHeatMap(painter, area, data.Images[static_cast<std::size_t>(c)]);
        FramePanel(painter, area);
    }
    const QRectF bar(page.Panels.front().right() + 1.5 * page.Font, page.Panels.front().top(),
                     1.3 * page.Font, page.Panels.back().bottom() - page.Panels.front().top());
    const render::Axis level(render::AxisScale::Linear, data.Low, data.High, bar.bottom(),
                             bar.top());
    render::DrawColourBar(painter, bar, level, QStringLiteral("level / ") + data.Unit, page.Font);
}

/// The images of the channels and their level range: LevelSpan dB up to the highest level,
/// rounded up to 10 dB.
void MakeImages(const CommandLine& line, SpectrogramData& data) {
    const auto& result = data.Result;
    std::vector<std::vector<double>> levels;
    for (std::size_t c = 0; c < result.Power.size(); ++c) {
        auto& channel = levels.emplace_back();
        channel.reserve(result.Power[c].size());
        for (double power : result.Power[c]) {
            channel.push_back(measurement::LevelDb(power, line.Calibration[c]));
        }
    }
    std::vector<const std::vector<double>*> series;
    for (const auto& channel : levels) series.push_back(&channel);
    const double highest = HighestOf(series);
    data.High = std::isfinite(highest) ? 10 * std::ceil(highest / 10) : 0;
    data.Low = data.High - LevelSpan;
    for (const auto& channel : levels) {
        data.Images.push_back(render::HeatImage(
            result.Columns, result.Rows,
            [&](int column, int row) {
                return channel[static_cast<std::size_t>(column) * result.Rows + row];
            },
            data.Low, data.High));
    }
}

}  // namespace

bool SpectrogramPicture(const CommandLine& line, const measurement::WelchSettings& settings,
                        Drawing& drawing, measurement::Failure& failure) {
    measurement::WelchFacts facts;
    if (!measurement::PlanWelch(settings, facts, failure)) return false;
    const std::string unit = measurement::LevelUnit(line.Calibrated, false);
    SettingsText about{settings.Path, &facts, "spectrum", unit};
    auto data = std::make_shared<SpectrogramData>();
    data->Heading = HeadingOf("spectrogram", about);
    data->Unit = QString::fromStdString(unit);
    data->LogFrequency = line.LogFrequency;
    const int channels = facts.Recording.Channels;
    std::vector<render::LegendEntry> legend = LegendOf(channels, data->Unit);
    const Page page =
        LayOut(line.Width, line.Height, static_cast<int>(data->Heading.size()), channels, legend);
    // One column and row of the measurement per pixel of the panels.
    measurement::SpectrogramSettings picture = SpectrogramSettingsOf(line);
    picture.Columns = std::max(1, static_cast<int>(std::lround(page.Panels.front().width())));
    picture.Rows = std::max(1, static_cast<int>(std::lround(page.Panels.front().height())));
    if (!measurement::MeasureSpectrogram(settings, picture, data->Result, failure)) return false;
    const auto& run = data->Result.Facts;
    const double rate = run.Recording.Rate;
    data->StartS = static_cast<double>(run.Recording.FirstFrame) / rate;
    data->EndS =
        data->StartS +
        (static_cast<double>(run.Segments - 1) * (run.Segment - run.Overlap) + run.Segment) / rate;
    MakeImages(line, *data);
    drawing = DrawingOf<SpectrogramData>(line, settings.Path, "The spectrogram of a recording",
                                         data, Paint);
    return true;
}

}  // namespace measure
