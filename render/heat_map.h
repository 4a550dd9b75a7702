// A map of values on a grid of columns and rows (a spectrogram's levels over time and
// frequency) as an image in the colours of the colour scale, drawn scaled into a panel.
#pragma once

#include <functional>

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace render {

/// The image of a grid columns wide and rows high: value(column, row) in the colour of its place
/// between low and high (row 0 at the image's bottom). Values below low, -infinity and NaN take
/// the lowest colour. Throws std::bad_alloc when the image cannot be had.
QImage HeatImage(int columns, int rows, const std::function<double(int, int)>& value, double low,
                 double high);

/// Draws image stretched over area, each cell a block without smoothing.
void DrawHeatMap(QPainter& painter, const QRectF& area, const QImage& image);

}  // namespace render
