#include "render/heat_map.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "render/colour_scale.h"

namespace render {

namespace {

// Colours looked up per value; more than any colour bar is tall.
constexpr int TableEntries = 1024;

}  // namespace

QImage HeatImage(int columns, int rows, const std::function<double(int, int)>& value, double low,
                 double high) {
    QImage image(std::max(columns, 1), std::max(rows, 1), QImage::Format_RGB32);
    if (image.isNull()) throw std::bad_alloc();
    const std::vector<QRgb> table = ScaleTable(TableEntries);
    const double span = high > low ? high - low : 1;
    for (int row = 0; row < rows; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(rows - 1 - row));
        for (int column = 0; column < columns; ++column) {
            const double fraction = (value(column, row) - low) / span;
            const double at = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
            line[column] = table[static_cast<std::size_t>(std::lround(at * (TableEntries - 1)))];
        }
    }
    if (columns < 1 || rows < 1) image.fill(table.front());
    return image;
}

void DrawHeatMap(QPainter& painter, const QRectF& area, const QImage& image) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(area, image);
    painter.restore();
}

}  // namespace render
