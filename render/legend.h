// The legend of a picture, under its panels and apart from every data area: a swatch and a
// text per entry, in one or two columns, elided to its cell.
#pragma once

#include <vector>

#include <QPainter>
#include <QRectF>
#include <QRgb>
#include <QString>

#include "render/axis.h"
#include "render/facts.h"
#include "render/paint_kit.h"
#include "render/picture_options.h"

namespace render {

/// The legend's rows: a swatch and a text each.
struct LegendEntry {
    enum class Swatch { Line, Bar, Band, Marker, None };
    Swatch Kind = Swatch::None;
    QRgb Colour = TextColour;
    Qt::PenStyle Dash = Qt::SolidLine;
    QString Text;
};

/// The legend's columns and rows for entries in a box width wide.
struct LegendGrid {
    int Columns = 1;
    int Rows = 0;
};

/// The entries of the reports' picture: each report's peaks, the keys, the notes.
std::vector<LegendEntry> LegendEntries(const std::vector<Facts>& facts, const PlotOptions& options,
                                       const Axis& frequency);

/// The grid of entries in a box width wide, for text of pixel size font.
LegendGrid GridOf(const std::vector<LegendEntry>& entries, double width, double font);

/// The height of one row of the legend.
double LegendRow(double font);

/// The grid of the legend's entries in a box width wide and at most room high; entries that do
/// not fit give way to a line that counts them.
LegendGrid FitLegend(std::vector<LegendEntry>& entries, double width, double font, double room);

/// Draws entries in box, text of pixel size font, line swatches lineWidth wide.
void DrawLegend(QPainter& painter, const QRectF& box, double font, double lineWidth,
                const std::vector<LegendEntry>& entries);

}  // namespace render
