// The ticks of a horizontal axis of any quantity under a panel (time in seconds, band names):
// grid lines across the panel, labels under it and the axis's title.
#pragma once

#include <vector>

#include <QPainter>
#include <QRectF>
#include <QString>

#include "render/axis.h"

namespace render {

/// Vertical grid lines at ticks across area (thin ones for unlabelled ticks), their labels
/// under area, and title under the labels unless it is empty; font is the text's pixel size.
void BottomTicks(QPainter& painter, const QRectF& area, const std::vector<Tick>& ticks,
                 const QString& title, double font);

}  // namespace render
