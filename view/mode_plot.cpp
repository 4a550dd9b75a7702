#include "view/mode_plot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>

#include "render/curve_path.h"
#include "render/layout.h"
#include "render/paint_kit.h"

namespace view {

namespace {

/// Opacity is drawn in this many steps, one path each.
constexpr int OpacitySteps = 8;
/// The faintest step, so that a trace of low coherence stays in sight.
constexpr double FaintestOpacity = 0.15;

std::pair<double, double> FiniteRange(const PlotPanel& panel) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const PlotTrace& trace : panel.Traces) {
        for (double v : *trace.Values) {
            if (!std::isfinite(v)) continue;
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    return {low, high};
}

/// The value axis of panel up area.
render::Axis ValueAxis(const PlotPanel& panel, const QRectF& area) {
    if (panel.Range) {
        return {render::AxisScale::Linear, panel.Range->first, panel.Range->second, area.bottom(),
                area.top()};
    }
    const auto [low, high] = FiniteRange(panel);
    return render::LevelAxis(low, high, LevelSpan, area.bottom(), area.top(), render::LevelSteps);
}

std::vector<render::Tick> TicksOf(const PlotPanel& panel, const render::Axis& axis) {
    if (!panel.Range || !(panel.Step > 0)) return axis.Ticks(render::LevelSteps);
    std::vector<render::Tick> ticks;
    for (double v = panel.Range->first; v <= panel.Range->second + panel.Step / 2;
         v += panel.Step) {
        ticks.push_back({v, axis.ToPixel(v), render::TickLabel(v, panel.Step)});
    }
    return ticks;
}

int OpacityStep(const std::vector<double>& opacity, std::size_t k) {
    const double o = k < opacity.size() && std::isfinite(opacity[k]) ? opacity[k] : 0;
    return std::clamp(static_cast<int>(std::lround(o * (OpacitySteps - 1))), 0, OpacitySteps - 1);
}

/// A trace whose opacity varies: one path per step of opacity, each holding the bins of its
/// step and the next bin, so that the steps join.
void DrawFadingTrace(QPainter& painter, const PlotData& data, const PlotTrace& trace,
                     const render::Axis& frequency, const render::Axis& value, const QRectF& area,
                     double width) {
    const std::vector<double>& values = *trace.Values;
    const double jump = trace.Jump > 0 ? trace.Jump : std::numeric_limits<double>::infinity();
    std::vector<double> part(values.size());
    for (int step = 0; step < OpacitySteps; ++step) {
        bool any = false;
        for (std::size_t k = 0; k < values.size(); ++k) {
            const bool mine = OpacityStep(*trace.Opacity, k) == step ||
                              (k > 0 && OpacityStep(*trace.Opacity, k - 1) == step);
            part[k] = mine ? values[k] : std::numeric_limits<double>::quiet_NaN();
            any = any || mine;
        }
        if (!any) continue;
        const double alpha =
            FaintestOpacity + (1 - FaintestOpacity) * step / static_cast<double>(OpacitySteps - 1);
        const QRgb colour = qRgba(qRed(trace.Colour), qGreen(trace.Colour), qBlue(trace.Colour),
                                  static_cast<int>(std::lround(alpha * 255)));
        render::StrokeCurve(painter,
                            render::CurvePath(*data.Frequency, part, frequency, value, area, jump),
                            colour, width);
    }
}

void DrawPanel(QPainter& painter, const PlotData& data, const PlotPanel& panel, const QRectF& area,
               double font, bool last) {
    const render::Axis frequency = FrequencyAxis(data, area);
    const render::Axis value = ValueAxis(panel, area);
    render::FrequencyTicks(painter, frequency, area, font, render::FrequencySteps, last);
    render::ValueTicks(painter, area, TicksOf(panel, value), font);
    render::SideTitle(painter, area, panel.Title, font);
    const double width = std::max(1.0, font / 10);
    painter.save();
    painter.setClipRect(area);
    for (const PlotTrace& trace : panel.Traces) {
        if (trace.Opacity != nullptr) {
            DrawFadingTrace(painter, data, trace, frequency, value, area, width);
            continue;
        }
        const double jump = trace.Jump > 0 ? trace.Jump : std::numeric_limits<double>::infinity();
        render::StrokeCurve(
            painter,
            render::CurvePath(*data.Frequency, *trace.Values, frequency, value, area, jump),
            trace.Colour, width);
    }
    painter.restore();
    painter.setPen(render::PenOf(render::TextColour, 1));
    render::Frame(painter, area);
}

}  // namespace

std::vector<QRectF> PanelAreas(const PlotData& data, QSizeF size, double font) {
    const double left = 8 * font;
    const double right = 2 * font;
    const double top = (data.Heading.size() + 1) * 1.4 * font;
    const double bottom = 3.4 * font;
    const double gap = 2.2 * font;
    const auto panels = static_cast<double>(data.Panels.size());
    std::vector<QRectF> areas;
    if (panels == 0) return areas;
    const double height =
        std::max(1.0, (size.height() - top - bottom - gap * (panels - 1)) / panels);
    const double width = std::max(1.0, size.width() - left - right);
    for (std::size_t p = 0; p < data.Panels.size(); ++p) {
        areas.emplace_back(left, top + static_cast<double>(p) * (height + gap), width, height);
    }
    return areas;
}

render::Axis FrequencyAxis(const PlotData& data, const QRectF& area) {
    const std::vector<double>& f = *data.Frequency;
    const double last = f.empty() ? 1 : f.back();
    if (data.Logarithmic && f.size() > 1) {
        return {render::AxisScale::Logarithmic, f[1], last, area.left(), area.right()};
    }
    return {render::AxisScale::Linear, 0, last, area.left(), area.right()};
}

void PaintPlot(QPainter& painter, const PlotData& data, QSizeF size, double font, int cursor) {
    painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    if (data.Frequency == nullptr || data.Frequency->empty()) return;
    painter.setFont(render::FontOf(font));
    painter.setPen(QColor::fromRgba(render::TextColour));
    for (qsizetype line = 0; line < data.Heading.size(); ++line) {
        painter.drawText(QRectF(font, (static_cast<double>(line) + 0.4) * 1.4 * font,
                                size.width() - 2 * font, 1.4 * font),
                         Qt::AlignLeft | Qt::AlignVCenter, data.Heading[line]);
    }
    // The legend from the right: a swatch before each name.
    double right = size.width() - font;
    for (auto entry = data.Legend.rbegin(); entry != data.Legend.rend(); ++entry) {
        const double width = painter.fontMetrics().horizontalAdvance(entry->first);
        const QRectF box(right - width, 0.4 * 1.4 * font, width, 1.4 * font);
        painter.setPen(QColor::fromRgba(render::TextColour));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, entry->first);
        painter.setPen(render::PenOf(entry->second, std::max(2.0, font / 5)));
        render::Line(painter, QPointF(box.left() - 2.4 * font, box.center().y()),
                     QPointF(box.left() - 0.6 * font, box.center().y()));
        right = box.left() - 3.6 * font;
    }
    const std::vector<QRectF> areas = PanelAreas(data, size, font);
    for (std::size_t p = 0; p < areas.size(); ++p) {
        DrawPanel(painter, data, data.Panels[p], areas[p], font, p + 1 == areas.size());
    }
    if (cursor < 0 || cursor >= static_cast<int>(data.Frequency->size()) || areas.empty()) return;
    const double x = FrequencyAxis(data, areas.front())
                         .ToPixel((*data.Frequency)[static_cast<std::size_t>(cursor)]);
    if (!std::isfinite(x)) return;
    painter.setPen(render::PenOf(render::TextColour, 1, Qt::DashLine));
    for (const QRectF& area : areas) {
        render::Line(painter, QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
}

render::PictureFrame PlotPictureFrame(const PlotData& data) {
    const QString title = data.Heading.isEmpty() ? QString() : data.Heading.front();
    return {PlotPictureWidth, PlotPictureHeight, title.toStdString(),
            data.Heading.join(QStringLiteral("; ")).toStdString()};
}

void PaintPlotPicture(QPainter& painter, const PlotData& data, const render::PictureFrame& frame) {
    PaintPlot(painter, data, QSizeF(frame.Width, frame.Height), frame.Height / 60.0, -1);
}

PlotWidget::PlotWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
}

void PlotWidget::SetData(PlotData data) {
    data_ = std::move(data);
    const int bins = data_.Frequency == nullptr ? 0 : static_cast<int>(data_.Frequency->size());
    if (cursor_ >= bins) cursor_ = -1;
    update();
}

void PlotWidget::SetCursor(int bin) {
    const int bins = data_.Frequency == nullptr ? 0 : static_cast<int>(data_.Frequency->size());
    const int clamped = bins == 0 || bin < 0 ? -1 : std::min(bin, bins - 1);
    if (clamped == cursor_) return;
    cursor_ = clamped;
    update();
    emit CursorMoved(cursor_);
}

double PlotWidget::FontPixels() const { return QFontInfo(font()).pixelSize(); }

int PlotWidget::BinAt(double x) const {
    if (data_.Frequency == nullptr || data_.Frequency->size() < 2) return -1;
    const std::vector<QRectF> areas = PanelAreas(data_, size(), FontPixels());
    if (areas.empty() || x < areas.front().left() || x > areas.front().right()) return -1;
    const double frequency = FrequencyAxis(data_, areas.front()).FromPixel(x);
    const double binWidth = (*data_.Frequency)[1];
    return static_cast<int>(std::lround(std::max(0.0, frequency / binWidth)));
}

void PlotWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintPlot(painter, data_, size(), FontPixels(), cursor_);
}

void PlotWidget::mouseMoveEvent(QMouseEvent* event) { SetCursor(BinAt(event->position().x())); }

void PlotWidget::mousePressEvent(QMouseEvent* event) {
    setFocus();
    SetCursor(BinAt(event->position().x()));
}

void PlotWidget::keyPressEvent(QKeyEvent* event) {
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    if (event->key() == Qt::Key_Right) {
        SetCursor(cursor_ < 0 ? 1 : cursor_ + step);
    } else if (event->key() == Qt::Key_Left) {
        SetCursor(std::max(cursor_ < 0 ? 1 : cursor_ - step, 0));
    } else {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace view
