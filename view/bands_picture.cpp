#include "view/bands_picture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "measurement/levels.h"
#include "render/axis_ticks.h"
#include "render/layout.h"
#include "render/paint_kit.h"

namespace view {

namespace {

/// The most dB under the strongest band that the level axis shows.
constexpr double LevelSpan = 100;

/// The level axis over every band's level, up panel.
render::Axis LevelAxis(const measurement::BandResult& result, const QRectF& panel) {
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const auto& powers : result.Power) {
        for (double power : powers) {
            const double level = measurement::LevelDb(power);
            if (!std::isfinite(level)) continue;
            low = std::min(low, level);
            high = std::max(high, level);
        }
    }
    if (!std::isfinite(high)) low = -100, high = 0;
    low = std::max(low, high - LevelSpan);
    return render::Axis::Nice(render::AxisScale::Linear, 10 * std::floor(low / 10 - 0.5),
                              10 * std::ceil(high / 10 + 0.05), panel.bottom(), panel.top(),
                              render::LevelSteps);
}

/// The ticks of the band names under panel: every band's slot, labelled as far as they fit.
std::vector<render::Tick> BandTicks(const measurement::BandResult& result, const QRectF& panel,
                                    double font) {
    const auto count = static_cast<int>(result.Bands.size());
    const double slot = panel.width() / std::max(count, 1);
    const int every = std::max(1, static_cast<int>(std::ceil(4 * font / slot)));
    std::vector<render::Tick> ticks;
    for (int b = 0; b < count; ++b) {
        const double hz = result.Bands[static_cast<std::size_t>(b)].NominalHz;
        std::string label;
        if (b % every == 0) {
            label = hz >= 1000 ? QString::number(hz / 1000, 'g', 3).toStdString() + "k"
                               : QString::number(hz, 'g', 3).toStdString();
        }
        ticks.push_back({hz, panel.left() + (b + 0.5) * slot, label});
    }
    return ticks;
}

}  // namespace

QRectF BandsPanel(const QRectF& rect, double font) {
    return {rect.left() + 8 * font, rect.top() + font, std::max(1.0, rect.width() - 9 * font),
            std::max(1.0, rect.height() - 4.5 * font)};
}

int BandAt(const measurement::BandResult& result, const QRectF& panel, double x) {
    if (result.Bands.empty() || x < panel.left() || x >= panel.right()) return -1;
    const auto band = static_cast<int>((x - panel.left()) / panel.width() *
                                       static_cast<double>(result.Bands.size()));
    return std::min(band, static_cast<int>(result.Bands.size()) - 1);
}

void PaintBands(QPainter& painter, const QRectF& rect, const measurement::BandResult& result,
                const QString& unit, double font) {
    painter.setFont(render::FontOf(font));
    const QRectF panel = BandsPanel(rect, font);
    const render::Axis level = LevelAxis(result, panel);
    render::ValueTicks(painter, panel, level.Ticks(render::LevelSteps), font);
    render::BottomTicks(painter, panel, BandTicks(result, panel, font), QStringLiteral("band / Hz"),
                        font);
    render::SideTitle(painter, panel, QStringLiteral("level / ") + unit, font);
    const double slot = panel.width() / std::max<std::size_t>(result.Bands.size(), 1);
    const std::size_t channels = result.Power.size();
    const double bar = slot * 0.8 / static_cast<double>(std::max<std::size_t>(channels, 1));
    for (std::size_t c = 0; c < channels; ++c) {
        const QColor colour =
            QColor::fromRgba(c == 0 ? render::Channel1Colour : render::Channel2Colour);
        for (std::size_t b = 0; b < result.Bands.size(); ++b) {
            const double top =
                render::Clamp(level.ToPixel(measurement::LevelDb(result.Power[c][b])), panel.top(),
                              panel.bottom());
            const double left = panel.left() + static_cast<double>(b) * slot + 0.1 * slot + c * bar;
            painter.fillRect(QRectF(left, top, bar, panel.bottom() - top), colour);
        }
    }
    painter.setPen(render::PenOf(render::TextColour, 1));
    render::Frame(painter, panel);
}

}  // namespace view
