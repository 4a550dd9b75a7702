// A colour scale for maps of levels: a colour map that readers with the common colour-vision
// deficiencies read in order (dark to light, its lightness rising throughout, so that it also
// reads in grey), and the colour bar that names its values beside a picture's panels.
#pragma once

#include <vector>

#include <QPainter>
#include <QRectF>
#include <QRgb>
#include <QString>

#include "render/axis.h"

namespace render {

/// The colour of fraction (0 the lowest value, 1 the highest; clamped, NaN as 0).
QRgb ScaleColour(double fraction);

/// The colours of levels from low (fraction 0) to high (1), one per value, as a table of
/// entries for fast lookups: entry k stands for fraction k / (entries - 1).
std::vector<QRgb> ScaleTable(int entries);

/// A vertical colour bar in bar for values along level (its pixels up bar), with the level's
/// ticks labelled on its right and title written upwards beyond them; font is the text's pixel
/// size.
void DrawColourBar(QPainter& painter, const QRectF& bar, const Axis& level, const QString& title,
                   double font);

}  // namespace render
