#include "view/spectrogram_picture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "measurement/levels.h"
#include "render/axis_ticks.h"
#include "render/colour_scale.h"
#include "render/heat_map.h"
#include "render/layout.h"
#include "render/paint_kit.h"

namespace view {

namespace {

render::Axis TimeAxis(const SpectrogramExtent& span, const QRectF& panel) {
    return {render::AxisScale::Linear, span.StartS, span.EndS, panel.left(), panel.right()};
}

render::Axis FrequencyAxis(const SpectrogramExtent& span, const QRectF& panel) {
    return {span.LogFrequency ? render::AxisScale::Logarithmic : render::AxisScale::Linear,
            span.LowHz, span.HighHz, panel.bottom(), panel.top()};
}

/// The fractional row of an image at hz, counted from its bottom.
double RowOf(const SpectrogramExtent& extent, int rows, double hz) {
    const double at = extent.LogFrequency
                          ? std::log(hz / extent.LowHz) / std::log(extent.HighHz / extent.LowHz)
                          : (hz - extent.LowHz) / (extent.HighHz - extent.LowHz);
    return at * rows;
}

/// Draws the part of one image's filled columns that the panel's span shows.
void DrawVisible(QPainter& painter, const QRectF& panel, const SpectrogramFrame& frame,
                 const SpectrogramImages& images, const QImage& image) {
    const SpectrogramExtent& e = images.Extent;
    const render::Axis time = TimeAxis(frame.Span, panel);
    const render::Axis frequency = FrequencyAxis(frame.Span, panel);
    const double low = std::max(e.LowHz, frame.Span.LowHz);
    const double high = std::min(e.HighHz, frame.Span.HighHz);
    if (!(high > low) || images.Columns < 1) return;
    const double perColumn = (e.EndS - e.StartS) / images.Columns;
    const int rows = image.height();
    const double top = rows - RowOf(e, rows, high), bottom = rows - RowOf(e, rows, low);
    for (const auto& [first, end] : images.Runs) {
        const double from = std::max(e.StartS + first * perColumn, frame.Span.StartS);
        const double to = std::min(e.StartS + end * perColumn, frame.Span.EndS);
        if (!(to > from)) continue;
        const QRectF source((from - e.StartS) / perColumn, top, (to - from) / perColumn,
                            bottom - top);
        const QRectF target(QPointF(time.ToPixel(from), frequency.ToPixel(high)),
                            QPointF(time.ToPixel(to), frequency.ToPixel(low)));
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, image, source);
        painter.restore();
    }
}

void PaintPanel(QPainter& painter, const SpectrogramLayout& layout, const SpectrogramFrame& frame,
                const std::vector<const SpectrogramImages*>& layers, std::size_t channel) {
    const QRectF& panel = layout.Panels[channel];
    const bool last = channel + 1 == layout.Panels.size();
    // The ticks' grid lines go under the levels, which cover them: only their labels show.
    render::BottomTicks(painter, panel, TimeAxis(frame.Span, panel).Ticks(render::FrequencySteps),
                        last ? QStringLiteral("time / s") : QString(), layout.Font);
    render::ValueTicks(painter, panel,
                       FrequencyAxis(frame.Span, panel).Ticks(render::LevelSteps / 2), layout.Font);
    render::SideTitle(painter, panel, QStringLiteral("frequency / Hz (%1)").arg(channel + 1),
                      layout.Font);
    painter.fillRect(panel, QColor::fromRgb(render::ScaleColour(0)));
    for (const SpectrogramImages* images : layers) {
        if (channel < images->Channels.size()) {
            DrawVisible(painter, panel, frame, *images, images->Channels[channel]);
        }
    }
    if (frame.CursorS && *frame.CursorS >= frame.Span.StartS && *frame.CursorS <= frame.Span.EndS) {
        painter.setPen(render::PenOf(0xffffffff, 1, Qt::DashLine));
        const double x = TimeAxis(frame.Span, panel).ToPixel(*frame.CursorS);
        render::Line(painter, {x, panel.top()}, {x, panel.bottom()});
    }
    painter.setPen(render::PenOf(render::TextColour, 1));
    render::Frame(painter, panel);
}

}  // namespace

double GridLevel(const GridState& state, std::size_t channel, int column, int row) {
    const auto& result = state.Result;
    return measurement::LevelDb(
        result.Power[channel][static_cast<std::size_t>(column) * result.Rows + row]);
}

double HighestLevel(const GridState& state) {
    double highest = -std::numeric_limits<double>::infinity();
    const auto& result = state.Result;
    for (std::size_t c = 0; c < result.Power.size(); ++c) {
        for (int column = 0; column < result.Columns; ++column) {
            if (!state.Filled[static_cast<std::size_t>(column)]) continue;
            for (int row = 0; row < result.Rows; ++row) {
                const double level = GridLevel(state, c, column, row);
                if (std::isfinite(level)) highest = std::max(highest, level);
            }
        }
    }
    return highest;
}

SpectrogramImages ImagesOf(const GridState& state, double low, double high) {
    SpectrogramImages images;
    images.Extent = state.Extent;
    const auto& result = state.Result;
    images.Columns = result.Columns;
    if (result.RowEdgeHz.empty()) return images;
    for (std::size_t c = 0; c < result.Power.size(); ++c) {
        images.Channels.push_back(render::HeatImage(
            result.Columns, result.Rows,
            [&](int column, int row) { return GridLevel(state, c, column, row); }, low, high));
    }
    for (int column = 0; column < result.Columns; ++column) {
        if (!state.Filled[static_cast<std::size_t>(column)]) continue;
        if (!images.Runs.empty() && images.Runs.back().second == column) {
            ++images.Runs.back().second;
        } else {
            images.Runs.emplace_back(column, column + 1);
        }
    }
    return images;
}

SpectrogramLayout LayOutSpectrogram(const QRectF& rect, int channels, double font) {
    SpectrogramLayout layout;
    layout.Font = font;
    const double left = rect.left() + 8 * font, right = rect.right() - 10 * font;
    const double top = rect.top() + font, bottom = rect.bottom() - 3.5 * font;
    const double gap = 2.5 * font;
    const int count = std::max(channels, 1);
    const double height = std::max(1.0, (bottom - top - gap * (count - 1)) / count);
    for (int c = 0; c < count; ++c) {
        layout.Panels.emplace_back(left, top + c * (height + gap), std::max(1.0, right - left),
                                   height);
    }
    layout.Bar = QRectF(right + 1.5 * font, top, 1.3 * font, bottom - top);
    return layout;
}

void PaintSpectrogram(QPainter& painter, const SpectrogramLayout& layout,
                      const SpectrogramFrame& frame,
                      const std::vector<const SpectrogramImages*>& layers) {
    painter.setFont(render::FontOf(layout.Font));
    for (std::size_t c = 0; c < layout.Panels.size(); ++c) {
        PaintPanel(painter, layout, frame, layers, c);
    }
    const render::Axis level(render::AxisScale::Linear, frame.LevelLow, frame.LevelHigh,
                             layout.Bar.bottom(), layout.Bar.top());
    render::DrawColourBar(painter, layout.Bar, level, QStringLiteral("level / dBFS"), layout.Font);
}

}  // namespace view
