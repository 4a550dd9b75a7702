#include "view/spectrum_canvas.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRubberBand>
#include <QWheelEvent>

#include "render/axis.h"
#include "render/envelope.h"
#include "render/paint_kit.h"
#include "report/levels.h"
#include "view/range_sum_bars.h"
#include "view/screen_legend.h"

namespace view {

namespace {

// Levels shown when the data says nothing, the span below the strongest peak then, and the
// least span that the data's floor leaves.
constexpr double DefaultTop = 0;
constexpr double DefaultSpan = 140;
constexpr double MinimumSpan = 20;
// The wheel's step: one notch narrows the view by a quarter.
constexpr double WheelFactor = 1.25;

// The most rows the legend takes under the panels, and the largest difference drawn in dB.
constexpr double LegendRows = 3;
constexpr double LargestDifference = 120;

/// Each layer has its own colour pair and dash, those of the exported picture.
QColor ChannelColour(int channel, std::size_t layer) {
    const render::Style style = render::StyleOf(layer);
    return QColor::fromRgba(channel == 1 ? style.First : style.Second);
}

QPen LayerPen(int channel, std::size_t layer, double width) {
    return QPen(ChannelColour(channel, layer), width, render::StyleOf(layer).Dash);
}

}  // namespace

SpectrumCanvas::SpectrumCanvas(const Layers& layers, QWidget* parent)
    : QWidget(parent), layers_(layers) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAccessibleName(tr("Spectrum panels"));
    setMinimumSize(fontMetrics().averageCharWidth() * 40, fontMetrics().height() * 16);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

const Layer* SpectrumCanvas::Current() const {
    if (current_ < 0 || current_ >= static_cast<int>(layers_.size())) return nullptr;
    return layers_[static_cast<std::size_t>(current_)].get();
}

void SpectrumCanvas::LayersChanged() {
    double high = 0;
    double lowestLog = 0;
    for (const auto& layer : layers_) {
        if (!layer->Visible) continue;
        high = std::max(high, layer->FrequencyOf(static_cast<double>(layer->LastBin())));
        const double first = layer->BinWidth();
        if (first > 0) lowestLog = lowestLog > 0 ? std::min(lowestLog, first) : first;
    }
    if (high <= 0) high = 1;
    if (lowestLog <= 0) lowestLog = high / 1000;
    const bool log = span_.Logarithmic();
    span_.SetLimits(0, high, lowestLog);
    span_.SetLogarithmic(log);
    if (current_ >= static_cast<int>(layers_.size())) current_ = -1;
    if (current_ < 0 && !layers_.empty()) current_ = 0;
    if (const Layer* layer = Current())
        SetCursorBin(std::clamp<int64_t>(cursorBin_, 1, layer->LastBin()));
    RefreshTrace();
    SpanChanged();
}

void SpectrumCanvas::SetCurrentLayer(int layer) {
    current_ = layer;
    if (const Layer* l = Current()) SetCursorBin(std::clamp<int64_t>(cursorBin_, 1, l->LastBin()));
    RefreshTrace();
    update();
}

void SpectrumCanvas::SetDifference(DifferenceKind kind) {
    difference_ = kind;
    RefreshTrace();
    SpanChanged();
}

void SpectrumCanvas::RefreshTrace() {
    trace_.reset();
    traceB_ = traceA_ = -1;
    const Layer* b = Current();
    if (b == nullptr || !b->Visible || difference_ == DifferenceKind::None) return;
    if (difference_ == DifferenceKind::Channels) {
        trace_.emplace(DifferenceTrace::OfChannels(*b));
        traceB_ = current_;
        return;
    }
    // A is the first other visible layer.
    for (std::size_t index = 0; index < layers_.size(); ++index) {
        if (static_cast<int>(index) == current_ || !layers_[index]->Visible) continue;
        trace_.emplace(DifferenceTrace::OfLayers(*b, *layers_[index]));
        traceB_ = current_;
        traceA_ = static_cast<int>(index);
        return;
    }
}

void SpectrumCanvas::SetCursorBin(int64_t bin) {
    const Layer* layer = Current();
    if (layer == nullptr) return;
    bin = std::clamp<int64_t>(bin, 1, std::max<int64_t>(1, layer->LastBin()));
    if (bin == cursorBin_) return;
    cursorBin_ = bin;
    update();
    emit CursorMoved(bin);
}

void SpectrumCanvas::SetLogarithmic(bool log) {
    span_.SetLogarithmic(log);
    SpanChanged();
}

void SpectrumCanvas::SetLevelRange(std::optional<double> low, std::optional<double> high) {
    levelLow_ = low;
    levelHigh_ = high;
    SpanChanged();
}

std::pair<double, double> SpectrumCanvas::LevelRange() const {
    double top = -std::numeric_limits<double>::infinity();
    double floor = std::numeric_limits<double>::infinity();
    for (const auto& layer : layers_) {
        if (!layer->Visible) continue;
        const auto& totals = layer->Summary().Totals;
        top = std::max(top, report::LevelDbfs(std::max(totals.Amax1, totals.Amax2), layer->Gain()));
        floor = std::min(floor, layer->FloorLevel());
    }
    top = std::isfinite(top) ? std::ceil(top / 10) * 10 + 10 : DefaultTop;
    const double high = levelHigh_.value_or(top);
    // From the low end of the floor, in whole tens, but never less than MinimumSpan.
    const double fromData = std::isfinite(floor)
                                ? std::min(std::floor(floor / 10) * 10, high - MinimumSpan)
                                : high - DefaultSpan;
    double low = levelLow_.value_or(fromData);
    if (!(low < high)) low = high - 1;
    return {low, high};
}

void SpectrumCanvas::CentreOn(double frequency) {
    span_.CentreOn(frequency);
    if (const Layer* layer = Current()) SetCursorBin(layer->NearestBin(frequency));
    SpanChanged();
}

void SpectrumCanvas::SpanChanged() {
    update();
    emit ViewChanged();
}

SpectrumCanvas::Panels SpectrumCanvas::PanelsIn(const QRectF& rect) const {
    const QFontMetricsF metrics(font());
    const double left = metrics.horizontalAdvance(QStringLiteral("-180.0")) + metrics.height();
    const double right = metrics.averageCharWidth() * 2;
    const double gap = metrics.height() * 0.8;
    const double bottom = metrics.height() * 2.4;
    const double top = metrics.height() * 0.6;
    const double x = rect.left() + left;
    const double width = std::max(10.0, rect.width() - left - right);
    // The legend's rows as they fit the width, at most LegendRows of them, with room to spare
    // so that the legend's own fit keeps them all.
    std::vector<render::LegendEntry> entries = LegendNow();
    const double pixels = QFontInfo(font()).pixelSize();
    const double rows = std::min<double>(LegendRows, render::GridOf(entries, width, pixels).Rows);
    const double legendHeight =
        entries.empty() ? 0 : render::LegendRow(pixels) * (rows + 0.25) + 0.6 * pixels;
    const bool difference = trace_.has_value();
    const double usable =
        std::max(30.0, rect.height() - top - bottom - legendHeight - (difference ? 3 : 2) * gap);
    Panels panels;
    panels.Levels = QRectF(x, rect.top() + top, width, usable * (difference ? 0.38 : 0.56));
    panels.Difference = QRectF(x, panels.Levels.bottom() + (difference ? gap : 0), width,
                               difference ? usable * 0.18 : 0);
    panels.Sums = QRectF(x, panels.Difference.bottom() + gap, width, usable * 0.14);
    panels.Phase = QRectF(x, panels.Sums.bottom() + gap, width, usable * 0.30);
    panels.Legend = QRectF(x, panels.Phase.bottom() + bottom, width, legendHeight);
    return panels;
}

std::vector<QRectF> SpectrumCanvas::Panels::Data() const {
    std::vector<QRectF> areas{Levels, Sums, Phase};
    if (!Difference.isEmpty()) areas.push_back(Difference);
    return areas;
}

QRectF SpectrumCanvas::LevelPanel() const { return PanelsIn(QRectF(rect())).Levels; }
QRectF SpectrumCanvas::PhasePanel() const { return PanelsIn(QRectF(rect())).Phase; }
QRectF SpectrumCanvas::SumsPanel() const { return PanelsIn(QRectF(rect())).Sums; }
QRectF SpectrumCanvas::DifferencePanel() const { return PanelsIn(QRectF(rect())).Difference; }

std::vector<render::LegendEntry> SpectrumCanvas::LegendNow() const {
    std::vector<const Layer*> layers;
    for (const auto& layer : layers_) layers.push_back(layer.get());
    return ScreenLegend(layers, {difference_, traceB_, traceA_});
}

double SpectrumCanvas::FractionAt(double x) const {
    const QRectF panel = LevelPanel();
    return (x - panel.left()) / panel.width();
}

void SpectrumCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter, QRectF(rect()));
}

SpectrumCanvas::Axes SpectrumCanvas::AxesIn(const Panels& panels) const {
    const render::AxisScale scale =
        span_.Logarithmic() ? render::AxisScale::Logarithmic : render::AxisScale::Linear;
    const auto [levelLow, levelHigh] = LevelRange();
    double sumHigh = 0;
    for (const auto& layer : layers_) {
        if (!layer->Visible) continue;
        for (const report::RangeLine& r : layer->Summary().Ranges) {
            sumHigh = std::max({sumHigh, r.Sum1, r.Sum2});
        }
    }
    const double largest =
        std::clamp(trace_ ? std::ceil(trace_->Largest()) : 1.0, 1.0, LargestDifference);
    return Axes{
        render::Axis(scale, span_.Low(), span_.High(), panels.Levels.left(), panels.Levels.right()),
        render::Axis(render::AxisScale::Linear, levelLow, levelHigh, panels.Levels.bottom(),
                     panels.Levels.top()),
        render::Axis(render::AxisScale::Linear, 0, sumHigh > 0 ? sumHigh * 1.05 : 1,
                     panels.Sums.bottom(), panels.Sums.top()),
        render::Axis(render::AxisScale::Linear, -180, 180, panels.Phase.bottom(),
                     panels.Phase.top()),
        render::Axis::Nice(render::AxisScale::Linear, -largest, largest, panels.Difference.bottom(),
                           panels.Difference.top(), 4),
    };
}

void SpectrumCanvas::Paint(QPainter& painter, const QRectF& rect) const {
    painter.fillRect(rect, palette().base());
    const Panels panels = PanelsIn(rect);
    const Axes axes = AxesIn(panels);
    PaintFrequencyGrid(painter, panels, axes.Frequency);
    PaintLevelGrids(painter, panels, axes);

    painter.setRenderHint(QPainter::Antialiasing, false);
    // Whole pixels: a pen of one pixel takes the rasteriser's fast path.
    const double lineWidth = std::max(1.0, std::round(QFontMetricsF(painter.font()).height() / 14));
    for (std::size_t index = 0; index < layers_.size(); ++index) {
        const Layer& layer = *layers_[index];
        if (!layer.Visible || !(layer.BinWidth() > 0)) continue;
        const std::vector<std::size_t> lineStarts = ColumnLines(layer, panels, axes.Frequency);
        PaintSums(painter, panels.Sums, axes, layer, index);
        PaintLevels(painter, panels.Levels, axes, layer, index, lineStarts, lineWidth);
        PaintPhases(painter, panels.Phase, axes, layer, index, lineStarts, lineWidth);
    }
    if (trace_) PaintDifference(painter, panels.Difference, axes, lineWidth);
    PaintLegend(painter, panels, lineWidth);
    PaintCursor(painter, panels, axes.Frequency);
    if (layers_.empty()) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(panels.Levels, Qt::AlignCenter | Qt::TextWordWrap,
                         tr("Open a report or a recording (File > Open), or drop files here."));
    }
}

void SpectrumCanvas::PaintFrequencyGrid(QPainter& painter, const Panels& panels,
                                        const render::Axis& frequency) const {
    const QFontMetricsF metrics(painter.font());
    const QColor text = palette().color(QPalette::Text);
    const QColor grid = palette().color(QPalette::Mid);
    const int maxTicks =
        std::max(2, static_cast<int>(panels.Levels.width() / (metrics.averageCharWidth() * 10)));
    painter.setPen(QPen(grid, 0));
    for (const QRectF& panel : panels.Data()) render::Frame(painter, panel);
    for (const render::Tick& tick : frequency.Ticks(maxTicks)) {
        painter.setPen(QPen(grid, 0, tick.Label.empty() ? Qt::DotLine : Qt::SolidLine));
        for (const QRectF& panel : panels.Data()) {
            render::GridLine(painter, tick.Pixel, panel, render::GridDirection::Vertical);
        }
        if (tick.Label.empty()) continue;
        painter.setPen(text);
        const QString label = QString::fromStdString(tick.Label);
        const double w = metrics.horizontalAdvance(label);
        painter.drawText(QPointF(tick.Pixel - w / 2, panels.Phase.bottom() + metrics.ascent() + 2),
                         label);
    }
    painter.setPen(text);
    const QString unit = tr("frequency / Hz");
    painter.drawText(QPointF(panels.Phase.center().x() - metrics.horizontalAdvance(unit) / 2,
                             panels.Phase.bottom() + metrics.height() * 1.1 + metrics.ascent()),
                     unit);
}

void SpectrumCanvas::PaintLevelGrids(QPainter& painter, const Panels& panels,
                                     const Axes& axes) const {
    const QFontMetricsF metrics(painter.font());
    const QColor text = palette().color(QPalette::Text);
    const QColor grid = palette().color(QPalette::Mid);
    auto verticalTicks = [&](const render::Axis& axis, const QRectF& panel, int steps) {
        for (const render::Tick& tick : axis.Ticks(steps)) {
            if (tick.Label.empty()) continue;
            painter.setPen(QPen(grid, 0, Qt::DotLine));
            render::GridLine(painter, tick.Pixel, panel, render::GridDirection::Horizontal);
            painter.setPen(text);
            const QString label = QString::fromStdString(tick.Label);
            painter.drawText(QPointF(panel.left() - metrics.horizontalAdvance(label) - 4,
                                     tick.Pixel + metrics.ascent() / 2 - 1),
                             label);
        }
    };
    verticalTicks(axes.Level, panels.Levels,
                  std::max(2, static_cast<int>(panels.Levels.height() / (metrics.height() * 2))));
    verticalTicks(axes.Phase, panels.Phase, 4);
    verticalTicks(axes.Sums, panels.Sums,
                  std::max(1, static_cast<int>(panels.Sums.height() / (metrics.height() * 1.5))));
    painter.setPen(text);
    painter.drawText(panels.Levels.adjusted(4, 2, -4, -2), Qt::AlignTop | Qt::AlignLeft,
                     tr("dBFS (window gain corrected)"));
    painter.drawText(panels.Sums.adjusted(4, 2, -4, -2), Qt::AlignTop | Qt::AlignLeft,
                     tr("range sums of printed amplitudes: channel 1 | channel 2"));
    if (trace_) {
        verticalTicks(axes.Difference, panels.Difference, 4);
        painter.setPen(text);
        painter.drawText(
            panels.Difference.adjusted(4, 2, -4, -2), Qt::AlignTop | Qt::AlignLeft,
            traceA_ < 0
                ? tr("dB, channel 2 minus channel 1")
                : tr("dB, %1 minus %2")
                      .arg(QString::fromStdString(layers_[static_cast<std::size_t>(traceB_)]->Name),
                           QString::fromStdString(
                               layers_[static_cast<std::size_t>(traceA_)]->Name)));
    }
    painter.drawText(
        panels.Phase.adjusted(4, 2, -4, -2), Qt::AlignTop | Qt::AlignLeft,
        tr("dFi / degrees, where both channels are within %1 dB of the peak").arg(PhaseLevel));
}

std::vector<std::size_t> SpectrumCanvas::ColumnLines(const Layer& layer, const Panels& panels,
                                                     const render::Axis& frequency) {
    // The first line of each pixel column, and one after the last column: the columns' first
    // bins as the picture's envelope takes them, each the first line from there.
    const int columns = static_cast<int>(std::ceil(panels.Levels.width()));
    const std::vector<int64_t> binStarts =
        render::ColumnStarts(frequency, layer.BinWidth(), columns);
    std::vector<std::size_t> lineStarts(static_cast<std::size_t>(std::max(columns, 0)) + 1);
    for (std::size_t c = 0; c < lineStarts.size() && c < binStarts.size(); ++c) {
        lineStarts[c] = layer.FirstLineFrom(binStarts[c]);
    }
    return lineStarts;
}

void SpectrumCanvas::PaintSums(QPainter& painter, const QRectF& panel, const Axes& axes,
                               const Layer& layer, std::size_t index) const {
    // Range sums as bars over each half of each range, split in frequency.
    painter.save();
    painter.setClipRect(panel);
    const render::Style style = render::StyleOf(index);
    for (const SumBar& bar : RangeSumBars(layer)) {
        const QRectF rect(QPointF(axes.Frequency.ToPixel(bar.Low), axes.Sums.ToPixel(bar.Sum)),
                          QPointF(axes.Frequency.ToPixel(bar.High), axes.Sums.ToPixel(0)));
        QColor fill = QColor::fromRgba(bar.Channel == 1 ? style.FirstSums : style.SecondSums);
        fill.setAlpha(140);
        painter.fillRect(rect, fill);
        painter.setPen(LayerPen(bar.Channel, index, 0));
        painter.drawRect(rect);
    }
    painter.restore();
}

void SpectrumCanvas::PaintDifference(QPainter& painter, const QRectF& panel, const Axes& axes,
                                     double lineWidth) const {
    // Per pixel column the span of the difference, as the levels are drawn.
    const auto b = static_cast<std::size_t>(traceB_);
    const Layer& layer = *layers_[b];
    Panels columns;
    columns.Levels = panel;
    const std::vector<std::size_t> lineStarts = ColumnLines(layer, columns, axes.Frequency);
    painter.save();
    painter.setClipRect(panel);
    painter.setPen(QPen(palette().color(QPalette::Mid), 0));
    render::GridLine(painter, axes.Difference.ToPixel(0), panel, render::GridDirection::Horizontal);
    std::vector<QLineF> segments;
    for (int k = 0; k < trace_->Count(); ++k) {
        painter.setPen(QPen(QColor::fromRgba(DifferenceColour(difference_, b, k)), lineWidth));
        segments.clear();
        std::optional<QPointF> last;
        for (std::size_t c = 0; c + 1 < lineStarts.size(); ++c) {
            const ValueRange range = trace_->Range(k, lineStarts[c], lineStarts[c + 1]);
            if (range.Empty()) {
                last.reset();
                continue;
            }
            const double x = panel.left() + static_cast<double>(c) + 0.5;
            const QPointF high(x, axes.Difference.ToPixel(range.High));
            segments.emplace_back(high, QPointF(x, axes.Difference.ToPixel(range.Low)));
            if (last) segments.emplace_back(*last, high);
            last = high;
        }
        painter.drawLines(segments.data(), static_cast<int>(segments.size()));
    }
    painter.restore();
}

void SpectrumCanvas::PaintLegend(QPainter& painter, const Panels& panels, double lineWidth) const {
    std::vector<render::LegendEntry> entries = LegendNow();
    if (entries.empty() || panels.Legend.isEmpty()) return;
    const double font = QFontInfo(painter.font()).pixelSize();
    render::FitLegend(entries, panels.Legend.width(), font, panels.Legend.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    render::DrawLegend(painter, panels.Legend, font, lineWidth / 2, entries);
    painter.restore();
}

void SpectrumCanvas::PaintLevels(QPainter& painter, const QRectF& panel, const Axes& axes,
                                 const Layer& layer, std::size_t index,
                                 const std::vector<std::size_t>& lineStarts,
                                 double lineWidth) const {
    // Levels: per column the span of the bins' levels, joined from column to column. Drawn as
    // separate segments: one stroked path over thousands of overlapping columns costs the
    // rasteriser seconds where the segments cost it milliseconds.
    painter.save();
    painter.setClipRect(panel);
    std::vector<QLineF> segments;
    for (int channel = 1; channel <= 2; ++channel) {
        painter.setPen(LayerPen(channel, index, lineWidth));
        segments.clear();
        QPointF last;
        bool joined = false;
        int64_t lastBin = -2;
        for (std::size_t c = 0; c + 1 < lineStarts.size(); ++c) {
            const std::size_t a = lineStarts[c];
            const std::size_t b = lineStarts[c + 1];
            if (a == b) continue;
            const ValueRange range = layer.Amplitudes(channel, a, b);
            if (range.Empty()) continue;
            const double yHigh = axes.Level.ToPixel(report::LevelDbfs(range.High, layer.Gain()));
            const double yLow = std::min(
                axes.Level.ToPixel(report::LevelDbfs(range.Low, layer.Gain())), panel.bottom() + 1);
            const bool continues = joined && layer.BinOfLine(a) == lastBin + 1;
            // One bin wider than a pixel is a point of the line through the bins; more bins are
            // their span in the column's middle.
            const QPointF top(b - a == 1
                                  ? axes.Frequency.ToPixel(layer.BinWidth() *
                                                           static_cast<double>(layer.BinOfLine(a)))
                                  : panel.left() + static_cast<double>(c) + 0.5,
                              yHigh);
            if (continues) {
                segments.emplace_back(last, top);
            } else if (b - a == 1) {
                segments.emplace_back(top, top + QPointF(0.5, 0));
            }
            if (b - a > 1) segments.emplace_back(top, QPointF(top.x(), yLow));
            last = top;
            joined = true;
            lastBin = layer.BinOfLine(b - 1);
        }
        painter.drawLines(segments.data(), static_cast<int>(segments.size()));
    }
    painter.restore();
}

void SpectrumCanvas::PaintPhases(QPainter& painter, const QRectF& panel, const Axes& axes,
                                 const Layer& layer, std::size_t index,
                                 const std::vector<std::size_t>& lineStarts,
                                 double lineWidth) const {
    // Phase difference: marks where the bins are strong enough to mean something.
    painter.save();
    painter.setClipRect(panel);
    // One layer's marks in the phase colour, several layers' each in its channel 1 colour.
    const QColor mark =
        layers_.size() > 1 ? ChannelColour(1, index) : QColor::fromRgba(render::PhaseColour);
    const double markWidth = std::max(3.0, lineWidth * 3);
    // The first layer's marks are filled bars, which cost the rasteriser far less than wide
    // strokes; later layers' are dashed strokes, to be told apart.
    painter.setPen(QPen(mark, markWidth, Qt::DashLine, Qt::RoundCap));
    for (std::size_t c = 0; c + 1 < lineStarts.size(); ++c) {
        const std::size_t a = lineStarts[c];
        const std::size_t b = lineStarts[c + 1];
        if (a == b) continue;
        const ValueRange range = layer.PhaseDifferences(a, b);
        if (range.Empty()) continue;
        const double x =
            b - a == 1
                ? axes.Frequency.ToPixel(layer.BinWidth() * static_cast<double>(layer.BinOfLine(a)))
                : panel.left() + static_cast<double>(c) + 0.5;
        const QPointF high(x, axes.Phase.ToPixel(range.High)),
            low(x, axes.Phase.ToPixel(range.Low));
        if (index == 0) {
            const QPointF half(markWidth / 2, markWidth / 2);
            painter.fillRect(QRectF(high - half, low + half), mark);
        } else {
            painter.drawLine(high, low);
        }
    }
    painter.restore();
}

void SpectrumCanvas::PaintCursor(QPainter& painter, const Panels& panels,
                                 const render::Axis& frequency) const {
    const Layer* layer = Current();
    if (layer == nullptr || cursorBin_ <= 0) return;
    const double x = frequency.ToPixel(layer->FrequencyOf(static_cast<double>(cursorBin_)));
    if (x < panels.Levels.left() || x > panels.Levels.right()) return;
    painter.setPen(
        QPen(palette().color(QPalette::Text), 0, hasFocus() ? Qt::SolidLine : Qt::DashLine));
    for (const QRectF& panel : panels.Data()) {
        painter.drawLine(QPointF(x, panel.top()), QPointF(x, panel.bottom()));
    }
}

void SpectrumCanvas::Zoom(double fraction, double factor) {
    span_.ZoomAround(fraction, factor);
    SpanChanged();
}

void SpectrumCanvas::MoveCursorTo(double x) {
    const Layer* layer = Current();
    if (layer == nullptr) return;
    SetCursorBin(layer->NearestBin(span_.At(std::clamp(FractionAt(x), 0.0, 1.0))));
}

void SpectrumCanvas::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) return;
    Zoom(FractionAt(event->position().x()), std::pow(WheelFactor, notches));
    event->accept();
}

void SpectrumCanvas::mousePressEvent(QMouseEvent* event) {
    dragFrom_ = event->position().toPoint();
    dragFraction_ = FractionAt(event->position().x());
    banding_ = event->button() == Qt::RightButton ||
               (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
    if (banding_) {
        if (band_ == nullptr) band_ = new QRubberBand(QRubberBand::Rectangle, this);
        band_->setGeometry(QRect(*dragFrom_, QSize()));
        band_->show();
    }
    MoveCursorTo(event->position().x());
}

void SpectrumCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom_ && banding_) {
        const QRectF panel = LevelPanel();
        band_->setGeometry(
            QRect(QPoint(dragFrom_->x(), static_cast<int>(panel.top())),
                  QPoint(event->position().toPoint().x(), static_cast<int>(panel.bottom())))
                .normalized());
    } else if (dragFrom_ && (event->buttons() & Qt::LeftButton)) {
        // The frequency under the pointer at the press stays under it.
        const double now = FractionAt(event->position().x());
        span_.Pan(dragFraction_ - now);
        dragFraction_ = now;
        SpanChanged();
    }
    MoveCursorTo(event->position().x());
}

void SpectrumCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (dragFrom_ && banding_) {
        band_->hide();
        span_.ZoomToFractions(FractionAt(dragFrom_->x()), FractionAt(event->position().x()));
        SpanChanged();
    }
    dragFrom_.reset();
    banding_ = false;
}

void SpectrumCanvas::mouseDoubleClickEvent(QMouseEvent*) {
    span_.Reset();
    SpanChanged();
}

void SpectrumCanvas::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const int step = event->key() == Qt::Key_Left ? -1 : 1;
            if (control) {
                span_.Pan(0.1 * step);
                SpanChanged();
                return;
            }
            SetCursorBin(cursorBin_ + step);
            // The cursor stays in sight.
            if (const Layer* layer = Current()) {
                const double f = layer->FrequencyOf(static_cast<double>(cursorBin_));
                if (f < span_.Low() || f > span_.High()) CentreOn(f);
            }
            return;
        }
        case Qt::Key_Home:
            span_.Reset();
            SpanChanged();
            return;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
        case Qt::Key_Minus: {
            const Layer* layer = Current();
            const double fraction =
                layer ? std::clamp(
                            span_.FractionOf(layer->FrequencyOf(static_cast<double>(cursorBin_))),
                            0.0, 1.0)
                      : 0.5;
            Zoom(fraction, event->key() == Qt::Key_Minus ? 1 / WheelFactor : WheelFactor);
            return;
        }
        default:
            QWidget::keyPressEvent(event);
    }
}

void SpectrumCanvas::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void SpectrumCanvas::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

}  // namespace view
