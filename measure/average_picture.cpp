// The picture of average: both channels' levels over frequency in one panel.
#include <memory>

#include "render/curve_path.h"
#include "measure/measure_pictures.h"
#include "measure/picture_axes.h"
#include "measure/picture_page.h"
#include "measurement/average.h"
#include "measurement/levels.h"
#include "render/drawing_guard.h"
#include "render/layout.h"
#include "render/paint_kit.h"

namespace measure {

namespace {

/// What the painting needs of the measurement.
struct AverageData {
    measurement::AverageResult Result;
    std::vector<std::vector<double>> Levels;
    QStringList Heading;
    QString Unit;
    bool LogFrequency = false;
};

std::vector<render::LegendEntry> LegendOf(const AverageData& data) {
    std::vector<render::LegendEntry> entries;
    const QRgb colours[2] = {render::Channel1Colour, render::Channel2Colour};
    for (std::size_t c = 0; c < data.Levels.size(); ++c) {
        entries.push_back({render::LegendEntry::Swatch::Line, colours[c], Qt::SolidLine,
                           QStringLiteral("channel %1").arg(c + 1)});
    }
    entries.push_back(
        {render::LegendEntry::Swatch::None, render::TextColour, Qt::SolidLine,
         QStringLiteral("Levels in %1, 10 log10(P / 0.5): a full-scale sine on a bin centre reads "
                        "0 dBFS in the spectrum scale; silence lies at the panel's foot.")
             .arg(data.Unit)});
    return entries;
}

void Paint(QPainter& painter, const AverageData& data, int width, int height) {
    render::PrepareToDraw();
    std::vector<render::LegendEntry> legend = LegendOf(data);
    const Page page = LayOutPage(width, height, static_cast<int>(data.Heading.size()), {1}, legend);
    DrawPage(painter, page, data.Heading, legend);
    const QRectF& area = page.Panels.front();
    const render::Axis frequency =
        FrequencyAxisOf(data.Result.Facts, data.LogFrequency, area.left(), area.right());
    std::vector<const std::vector<double>*> series;
    for (const auto& levels : data.Levels) series.push_back(&levels);
    const render::Axis level = LevelAxisOf(series, area);
    render::FrequencyTicks(painter, frequency, area, page.Font, render::FrequencySteps, true);
    render::ValueTicks(painter, area, level.Ticks(render::LevelSteps), page.Font);
    render::SideTitle(painter, area, QStringLiteral("level / ") + data.Unit, page.Font);
    painter.save();
    painter.setClipRect(area);
    const QRgb colours[2] = {render::Channel1Colour, render::Channel2Colour};
    for (std::size_t c = 0; c < data.Levels.size(); ++c) {
        render::StrokeCurve(
            painter,
            render::CurvePath(data.Result.Frequency, data.Levels[c], frequency, level, area),
            colours[c], page.LineWidth);
    }
    painter.restore();
    FramePanel(painter, area);
}

}  // namespace

bool AveragePicture(const CommandLine& line, const measurement::WelchSettings& settings,
                    Drawing& drawing, measurement::Failure& failure) {
    auto data = std::make_shared<AverageData>();
    if (!measurement::MeasureAverage(settings, line.Scaling, line.Smooth, data->Result, failure)) {
        return false;
    }
    const bool density = line.Scaling == measurement::Scale::Density;
    const std::string unit = measurement::LevelUnit(line.Calibrated, density);
    for (std::size_t c = 0; c < data->Result.Power.size(); ++c) {
        std::vector<double>& levels = data->Levels.emplace_back();
        for (double power : data->Result.Power[c]) {
            levels.push_back(measurement::LevelDb(power, line.Calibration[c]));
        }
    }
    SettingsText about{settings.Path, &data->Result.Facts, density ? "density" : "spectrum", unit};
    data->Heading = HeadingOf("averaged spectrum", about);
    data->Unit = QString::fromStdString(unit);
    data->LogFrequency = line.LogFrequency;
    drawing = DrawingOf<AverageData>(line, settings.Path, "The averaged spectra of a recording",
                                     data, Paint);
    return true;
}

}  // namespace measure
