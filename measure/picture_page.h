// The page of a measurement's picture: a heading with the file's name, its settings and the
// analysed span, panels one under the other, and the legend under them, apart from every data
// area; sizes scaled with the picture as the report pictures scale theirs.
#pragma once

#include <string>
#include <vector>

#include <QPainter>
#include <QRectF>
#include <QStringList>

#include "render/legend.h"

namespace measure {

/// Where the parts of a measurement's picture go, in pixels.
struct Page {
    double Width = 0;
    double Height = 0;
    QRectF Heading;
    /// The data areas, top first.
    std::vector<QRectF> Panels;
    QRectF Legend;
    double Font = 0;
    double TitleFont = 0;
    double LineWidth = 0;
};

/// The page of a picture width x height with heading lines of text, panels of the given
/// shares of the height left, and room on the right of rightFonts font sizes (for a colour
/// bar); the legend's entries are fitted to their box.
Page LayOutPage(int width, int height, int headingLines, const std::vector<double>& shares,
                std::vector<render::LegendEntry>& legend, double rightFonts = 2);

/// Paints the white background, the heading's lines (the first in bold) and the legend.
void DrawPage(QPainter& painter, const Page& page, const QStringList& heading,
              const std::vector<render::LegendEntry>& legend);

/// The frame of a panel in the text colour, drawn over its data.
void FramePanel(QPainter& painter, const QRectF& area);

}  // namespace measure
