// The painting kit that every picture and the view's canvas draw with: the palette, fonts and
// pens, straight lines and frames as polylines (so that in an SVG every path element is a
// curve), curves stroked fast on a raster image, and an axis's grid lines with their labels.
#pragma once

#include <vector>

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QString>

#include "render/axis.h"

namespace render {

// Colours from a palette that readers with the common colour-vision deficiencies tell apart:
// the first report's; each channel's range sums are a lighter colour of the same family as its
// spectrum. Further reports take further colours and each its own dash.
inline constexpr QRgb Channel1Colour = 0xff0072b2;   // blue
inline constexpr QRgb Channel2Colour = 0xffd55e00;   // vermillion
inline constexpr QRgb RangeSum1Colour = 0xff56b4e9;  // sky blue
inline constexpr QRgb RangeSum2Colour = 0xffe69f00;  // orange
inline constexpr QRgb PhaseColour = 0xff009e73;      // bluish green
inline constexpr QRgb GridColour = 0xffdcdcdc;
inline constexpr QRgb TextColour = 0xff202020;
/// Bins below the report's threshold.
inline constexpr QRgb FloorColour = 0xffe8e8e8;

/// A report's colours (its two channels and their range sums) and dash.
struct Style {
    QRgb First, Second;
    QRgb FirstSums, SecondSums;
    Qt::PenStyle Dash;
};

/// The style of the report-th report of a picture (from 0), repeating after four.
Style StyleOf(std::size_t report);

/// value in a printf format; a value too large for fixed notation to be read at a glance in
/// seven significant digits instead.
QString NumberText(const char* format, double value);

/// The pictures' sans-serif font of this pixel size.
QFont FontOf(double pixels, bool bold = false);

/// A pen of colour with round caps and joins.
QPen PenOf(QRgb colour, double width, Qt::PenStyle style = Qt::SolidLine);

/// A pixel inside [low, high]: infinities at the ends, NaN at high.
double Clamp(double pixel, double low, double high);

/// A straight line as a two-point polyline.
void Line(QPainter& painter, QPointF from, QPointF to);

/// Which way a grid line runs across its area.
enum class GridDirection { Vertical, Horizontal };

/// A grid line at pixel across area: from its top to its bottom at x = pixel (Vertical), or
/// from its left to its right at y = pixel (Horizontal).
void GridLine(QPainter& painter, double pixel, const QRectF& area, GridDirection direction);

/// The outline of rect as a closed polyline.
void Frame(QPainter& painter, const QRectF& rect);

/// text centred in area, wrapped at words, in the text colour.
void DrawCentred(QPainter& painter, const QRectF& area, const QString& text);

/// Whether painter paints an SVG.
bool IsSvg(QPainter& painter);

/// Strokes a curve of the given width. An SVG gets one path element of that width. On a raster
/// image the curve is drawn with a cosmetic pen of one pixel, once per pixel of width and a
/// little apart: the general stroker takes seconds for an envelope of a thousand overlapping
/// vertical strokes, the cosmetic one milliseconds.
void StrokeCurve(QPainter& painter, const QPainterPath& path, QRgb colour, double width,
                 Qt::PenStyle style = Qt::SolidLine);

/// Vertical grid lines of the frequency axis (linear or logarithmic) across area, at most steps
/// labelled ones, the labels under area, and the axis's title "frequency / Hz" when title;
/// font is the text's pixel size.
void FrequencyTicks(QPainter& painter, const Axis& frequency, const QRectF& area, double font,
                    int steps, bool title);

/// Horizontal grid lines of a vertical axis across area, with its labels on the left.
void ValueTicks(QPainter& painter, const QRectF& area, const std::vector<Tick>& ticks, double font);

/// A title written upwards beside a panel, centred on its height.
void SideTitle(QPainter& painter, const QRectF& area, const QString& text, double font);

}  // namespace render
