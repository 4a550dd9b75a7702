// The picture of bands: a bar per band for each channel, the bands named on the axis, the
// weighting in the heading and the total in the legend.
#include <algorithm>
#include <cmath>
#include <memory>

#include "measure/commands.h"
#include "measure/measure_pictures.h"
#include "measure/picture_axes.h"
#include "measure/picture_page.h"
#include "measure/table_commands.h"
#include "measurement/levels.h"
#include "render/axis_ticks.h"
#include "render/drawing_guard.h"
#include "render/layout.h"
#include "render/paint_kit.h"

namespace measure {

namespace {

struct BandsData {
    measurement::BandResult Result;
    /// Levels[c][b], and Totals[c] of all bands together.
    std::vector<std::vector<double>> Levels;
    std::vector<double> Totals;
    QStringList Heading;
    QString Unit;
    QString Weighting;
};

QString BandName(double hz) {
    return hz >= 1000 ? render::NumberText("%.3gk", hz / 1000) : render::NumberText("%.3g", hz);
}

std::vector<render::LegendEntry> LegendOf(const BandsData& data) {
    std::vector<render::LegendEntry> entries;
    const QRgb colours[2] = {render::Channel1Colour, render::Channel2Colour};
    for (std::size_t c = 0; c < data.Levels.size(); ++c) {
        entries.push_back(
            {render::LegendEntry::Swatch::Bar, colours[c], Qt::SolidLine,
             QStringLiteral("channel %1: total %2 %3, %4-weighted")
                 .arg(c + 1)
                 .arg(render::NumberText("%.2f", data.Totals[c]), data.Unit, data.Weighting)});
    }
    const auto narrow = std::count(data.Result.Narrow.begin(), data.Result.Narrow.end(), true);
    entries.push_back({render::LegendEntry::Swatch::None, render::TextColour, Qt::SolidLine,
                       QStringLiteral("Ideal bands integrated from the averaged density, not "
                                      "class-1 filters; %1 bands narrower than two bins.")
                           .arg(narrow)});
    return entries;
}

/// The bands' names under area, every step-th band so that the names keep apart.
std::vector<render::Tick> BandTicks(const BandsData& data, const render::Axis& places,
                                    double font) {
    const auto& bands = data.Result.Bands;
    const double slot = std::fabs(places.ToPixel(1) - places.ToPixel(0));
    const double name = 0.6 * font * 5.5;
    const auto step =
        static_cast<std::size_t>(std::max(1.0, std::ceil(name / std::max(slot, 1e-9))));
    std::vector<render::Tick> ticks;
    for (std::size_t b = 0; b < bands.size(); b += step) {
        const double at = static_cast<double>(b) + 0.5;
        ticks.push_back({at, places.ToPixel(at), BandName(bands[b].NominalHz).toStdString()});
    }
    return ticks;
}

void Paint(QPainter& painter, const BandsData& data, int width, int height) {
    render::PrepareToDraw();
    std::vector<render::LegendEntry> legend = LegendOf(data);
    const Page page = LayOutPage(width, height, static_cast<int>(data.Heading.size()), {1}, legend);
    DrawPage(painter, page, data.Heading, legend);
    const QRectF& area = page.Panels.front();
    const auto bands = static_cast<double>(data.Result.Bands.size());
    const render::Axis places(render::AxisScale::Linear, 0, std::max(bands, 1.0), area.left(),
                              area.right());
    std::vector<const std::vector<double>*> series;
    for (const auto& levels : data.Levels) series.push_back(&levels);
    const render::Axis level = LevelAxisOf(series, area);
    render::ValueTicks(painter, area, level.Ticks(render::LevelSteps), page.Font);
    render::BottomTicks(painter, area, BandTicks(data, places, page.Font),
                        QStringLiteral("band / Hz"), page.Font);
    render::SideTitle(painter, area, QStringLiteral("level / ") + data.Unit, page.Font);
    painter.save();
    painter.setClipRect(area);
    const QRgb colours[2] = {render::Channel1Colour, render::Channel2Colour};
    const double share = 0.8 / static_cast<double>(std::max<std::size_t>(data.Levels.size(), 1));
    for (std::size_t c = 0; c < data.Levels.size(); ++c) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colours[c]));
        for (std::size_t b = 0; b < data.Levels[c].size(); ++b) {
            const double v = data.Levels[c][b];
            if (std::isnan(v)) continue;
            const double from = static_cast<double>(b) + 0.1 + share * static_cast<double>(c);
            const double left = places.ToPixel(from), right = places.ToPixel(from + share);
            const double top = render::Clamp(level.ToPixel(v), area.top(), area.bottom());
            painter.drawRect(QRectF(left, top, right - left, area.bottom() - top));
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.restore();
    FramePanel(painter, area);
}

}  // namespace

bool BandsPicture(const CommandLine& line, const measurement::WelchSettings& settings,
                  Drawing& drawing, measurement::Failure& failure) {
    auto data = std::make_shared<BandsData>();
    auto& result = data->Result;
    if (!measurement::MeasureBands(settings, BandSettingsOf(line), result, failure)) return false;
    for (std::size_t c = 0; c < result.Power.size(); ++c) {
        std::vector<double>& levels = data->Levels.emplace_back();
        for (double power : result.Power[c]) {
            levels.push_back(measurement::LevelDb(power, line.Calibration[c]));
        }
        data->Totals.push_back(measurement::LevelDb(result.Total[c], line.Calibration[c]));
    }
    const SettingsText about = BandSettingsText(settings.Path, result.Facts, line.Calibrated,
                                                result.BandLow, result.BandHigh, line.Weighting);
    const std::string& unit = about.LevelUnit;
    const std::string& weighting = about.Weighting;
    data->Heading = HeadingOf(
        "1/" + std::to_string(line.Fraction) + "-octave bands, " + weighting + "-weighted", about);
    data->Unit = QString::fromStdString(unit);
    data->Weighting = QString::fromStdString(weighting);
    drawing =
        DrawingOf<BandsData>(line, settings.Path, "The band levels of a recording", data, Paint);
    return true;
}

}  // namespace measure
