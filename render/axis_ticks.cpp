#include "render/axis_ticks.h"

#include "render/paint_kit.h"

namespace render {

void BottomTicks(QPainter& painter, const QRectF& area, const std::vector<Tick>& ticks,
                 const QString& title, double font) {
    for (const Tick& tick : ticks) {
        painter.setPen(PenOf(GridColour, tick.Label.empty() ? 0.6 : 1));
        GridLine(painter, tick.Pixel, area, GridDirection::Vertical);
        if (tick.Label.empty()) continue;
        painter.setPen(QColor::fromRgba(TextColour));
        painter.drawText(
            QRectF(tick.Pixel - 5 * font, area.bottom() + 0.3 * font, 10 * font, 1.3 * font),
            Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(tick.Label));
    }
    if (title.isEmpty()) return;
    painter.setPen(QColor::fromRgba(TextColour));
    painter.drawText(QRectF(area.left(), area.bottom() + 1.5 * font, area.width(), 1.4 * font),
                     Qt::AlignHCenter | Qt::AlignTop, title);
}

}  // namespace render
