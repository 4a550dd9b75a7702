#include "render/paint_kit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include <QPaintEngine>

#include "render/axis_ticks.h"

namespace render {

Style StyleOf(std::size_t report) {
    static constexpr std::array<Style, 4> Styles{{
        {Channel1Colour, Channel2Colour, RangeSum1Colour, RangeSum2Colour, Qt::SolidLine},
        {0xffcc79a7, 0xff009e73, 0xffe4b3cf, 0xff7fcfb8, Qt::DashLine},  // purple, green
        {0xff000000, 0xffe69f00, 0xff8c8c8c, 0xfff3cf7f, Qt::DotLine},   // black, orange
        {0xff56b4e9, 0xff999933, 0xffaad9f4, 0xffcccc99, Qt::DashDotLine},
    }};
    return Styles[report % Styles.size()];
}

/// value in a printf format; a value too large for fixed notation to be read at a glance in
/// seven significant digits instead.
QString NumberText(const char* format, double value) {
    if (std::fabs(value) >= 1e15) format = "%.7g";
    char text[400];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

QFont FontOf(double pixels, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setBold(bold);
    return font;
}

QPen PenOf(QRgb colour, double width, Qt::PenStyle style) {
    QPen pen{QColor::fromRgba(colour), width, style, Qt::RoundCap, Qt::RoundJoin};
    return pen;
}

/// A pixel inside [low, high]: infinities at the ends, NaN at high.
double Clamp(double pixel, double low, double high) {
    if (std::isnan(pixel)) return high;
    return std::clamp(pixel, low, high);
}

/// A straight line as a two-point polyline: lines, grids and frames are polylines and polygons,
/// so that in an SVG every path element is a curve.
void Line(QPainter& painter, QPointF from, QPointF to) {
    const QPointF points[2] = {from, to};
    painter.drawPolyline(points, 2);
}

void GridLine(QPainter& painter, double pixel, const QRectF& area, GridDirection direction) {
    if (direction == GridDirection::Vertical) {
        Line(painter, {pixel, area.top()}, {pixel, area.bottom()});
    } else {
        Line(painter, {area.left(), pixel}, {area.right(), pixel});
    }
}

/// The outline of rect as a closed polyline.
void Frame(QPainter& painter, const QRectF& rect) {
    const QPointF corners[5] = {rect.topLeft(), rect.topRight(), rect.bottomRight(),
                                rect.bottomLeft(), rect.topLeft()};
    painter.drawPolyline(corners, 5);
}

void DrawCentred(QPainter& painter, const QRectF& area, const QString& text) {
    painter.setPen(QColor::fromRgba(TextColour));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text);
}

bool IsSvg(QPainter& painter) {
    return painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::SVG;
}

/// Strokes a curve of the given width. An SVG gets one path element of that width. On a raster
/// image the curve is drawn with a cosmetic pen of one pixel, once per pixel of width and a
/// little apart: the general stroker takes seconds for an envelope of a thousand overlapping
/// vertical strokes, the cosmetic one milliseconds.
void StrokeCurve(QPainter& painter, const QPainterPath& path, QRgb colour, double width,
                 Qt::PenStyle style) {
    if (IsSvg(painter)) {
        painter.setPen(PenOf(colour, width, style));
        painter.drawPath(path);
        return;
    }
    QPen pen = PenOf(colour, 1, style);
    pen.setCosmetic(true);
    painter.setPen(pen);
    const int passes = std::max(1, static_cast<int>(std::ceil(width - 0.05)));
    const double step = passes > 1 ? (width - 1) / (passes - 1) : 0;
    for (int k = 0; k < passes; ++k) painter.drawPath(path.translated(k * step, k * step));
}

/// Vertical grid lines and labels of the frequency axis under a panel, and the axis's title
/// when title.
void FrequencyTicks(QPainter& painter, const Axis& frequency, const QRectF& area, double font,
                    int steps, bool title) {
    BottomTicks(painter, area, frequency.Ticks(steps),
                title ? QStringLiteral("frequency / Hz") : QString(), font);
}

/// Horizontal grid lines and labels of a vertical axis on the left of area.
void ValueTicks(QPainter& painter, const QRectF& area, const std::vector<Tick>& ticks,
                double font) {
    for (const Tick& tick : ticks) {
        painter.setPen(PenOf(GridColour, 1));
        GridLine(painter, tick.Pixel, area, GridDirection::Horizontal);
        painter.setPen(QColor::fromRgba(TextColour));
        const QRectF box(area.left() - 6.4 * font, tick.Pixel - font, 6 * font, 2 * font);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromStdString(tick.Label));
    }
}

/// A title written upwards beside a panel, centred on its height.
void SideTitle(QPainter& painter, const QRectF& area, const QString& text, double font) {
    painter.save();
    painter.translate(area.left() - 6.9 * font, area.center().y());
    painter.rotate(-90);
    painter.setPen(QColor::fromRgba(TextColour));
    painter.drawText(
        QRectF(-area.height() / 2 - 2 * font, -0.7 * font, area.height() + 4 * font, 1.4 * font),
        Qt::AlignCenter, text);
    painter.restore();
}

}  // namespace render
