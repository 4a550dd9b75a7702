// A curve of many points (a spectrum's bins) reduced to what each pixel column shows: the
// first, lowest, highest and last value of the points in the column, so that a curve of a
// million bins costs the drawing no more than one of a few thousand.
#pragma once

#include <limits>
#include <vector>

#include <QPainterPath>
#include <QRectF>

#include "render/axis.h"

namespace render {

/// The path through the points (x[k], y[k]) in area, x increasing: per pixel column a line
/// through the first, highest, lowest and last value. NaN breaks the curve, and so does a step
/// of more than jump between neighbours (a wrapped phase); infinite values lie just beyond the
/// area's edge; points off the x axis are left out.
QPainterPath CurvePath(const std::vector<double>& x, const std::vector<double>& y,
                       const Axis& xAxis, const Axis& yAxis, const QRectF& area,
                       double jump = std::numeric_limits<double>::infinity());

}  // namespace render
