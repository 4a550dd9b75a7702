#include "render/curve_path.h"

#include <algorithm>
#include <cmath>

#include "render/paint_kit.h"

namespace render {

namespace {

/// What one pixel column holds of the curve, in pixels.
struct Column {
    double X = 0;
    double First = 0, Low = 0, High = 0, Last = 0;
    bool Joined = false;
};

void AddColumn(QPainterPath& path, const Column& column, bool& begun) {
    if (column.Joined && begun) {
        path.lineTo(column.X, column.First);
    } else {
        path.moveTo(column.X, column.First);
        begun = true;
    }
    path.lineTo(column.X, column.Low);
    path.lineTo(column.X, column.High);
    path.lineTo(column.X, column.Last);
}

}  // namespace

QPainterPath CurvePath(const std::vector<double>& x, const std::vector<double>& y,
                       const Axis& xAxis, const Axis& yAxis, const QRectF& area, double jump) {
    QPainterPath path;
    bool begun = false;
    bool open = false;   // a column is being filled
    bool broken = true;  // the last point was a break
    Column column;
    long current = 0;
    double previous = 0;
    const std::size_t count = std::min(x.size(), y.size());
    for (std::size_t k = 0; k < count; ++k) {
        const double px = xAxis.ToPixel(x[k]);
        if (!std::isfinite(px) || px < area.left() - 1 || px > area.right() + 1) continue;
        if (std::isnan(y[k])) {
            broken = true;
            continue;
        }
        if (std::fabs(y[k] - previous) > jump) broken = true;
        previous = y[k];
        const double py = Clamp(yAxis.ToPixel(y[k]), area.top() - 2, area.bottom() + 2);
        const long at = std::lround(std::floor(px));
        if (open && at == current && !broken) {
            column.Low = std::max(column.Low, py);
            column.High = std::min(column.High, py);
            column.Last = py;
            continue;
        }
        if (open) AddColumn(path, column, begun);
        column = {static_cast<double>(at) + 0.5, py, py, py, py, open && !broken};
        current = at;
        open = true;
        broken = false;
    }
    if (open) AddColumn(path, column, begun);
    return path;
}

}  // namespace render
