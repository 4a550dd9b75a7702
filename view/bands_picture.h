// The picture of the bands mode on screen and in its exports: a bar per band and channel, the
// bands in order across, their levels up, channel 1's bar left of channel 2's.
#pragma once

#include <QPainter>
#include <QRectF>
#include <QString>

#include "measurement/bands.h"

namespace view {

/// The panel of a bands picture in rect, with text font pixels high.
QRectF BandsPanel(const QRectF& rect, double font);

/// The band whose slot holds x across panel; -1 outside every band.
int BandAt(const measurement::BandResult& result, const QRectF& panel, double x);

/// Paints the bands of result into rect, their levels titled with unit.
void PaintBands(QPainter& painter, const QRectF& rect, const measurement::BandResult& result,
                const QString& unit, double font);

}  // namespace view
