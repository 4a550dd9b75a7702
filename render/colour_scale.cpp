#include "render/colour_scale.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QImage>

#include "render/layout.h"
#include "render/paint_kit.h"

namespace render {

namespace {

/// Anchors of the map at equal steps of the fraction, from black through purple, red and
/// orange to a pale yellow; between them the colour is interpolated.
constexpr std::array<QRgb, 9> Anchors{0xff000004, 0xff1b0c41, 0xff4a0c6b, 0xff781c6d, 0xffa52c60,
                                      0xffcf4446, 0xffed6925, 0xfffb9b06, 0xfffcffa4};

int Mix(int a, int b, double t) { return static_cast<int>(std::lround(a + (b - a) * t)); }

}  // namespace

QRgb ScaleColour(double fraction) {
    if (std::isnan(fraction)) fraction = 0;
    const double at = std::clamp(fraction, 0.0, 1.0) * (Anchors.size() - 1);
    const auto k = std::min(static_cast<std::size_t>(at), Anchors.size() - 2);
    const double t = at - static_cast<double>(k);
    const QRgb a = Anchors[k], b = Anchors[k + 1];
    return qRgb(Mix(qRed(a), qRed(b), t), Mix(qGreen(a), qGreen(b), t), Mix(qBlue(a), qBlue(b), t));
}

std::vector<QRgb> ScaleTable(int entries) {
    std::vector<QRgb> table(static_cast<std::size_t>(std::max(entries, 2)));
    for (std::size_t k = 0; k < table.size(); ++k) {
        table[k] = ScaleColour(static_cast<double>(k) / static_cast<double>(table.size() - 1));
    }
    return table;
}

void DrawColourBar(QPainter& painter, const QRectF& bar, const Axis& level, const QString& title,
                   double font) {
    const int height = std::max(1, static_cast<int>(std::ceil(bar.height())));
    QImage strip(1, height, QImage::Format_RGB32);
    if (!strip.isNull()) {
        for (int y = 0; y < height; ++y) {
            const double value = level.FromPixel(bar.top() + y + 0.5);
            strip.setPixel(0, y, ScaleColour((value - level.Low()) / (level.High() - level.Low())));
        }
        painter.drawImage(bar, strip);
    }
    for (const Tick& tick : level.Ticks(LevelSteps)) {
        painter.setPen(PenOf(TextColour, 1));
        Line(painter, {bar.right(), tick.Pixel}, {bar.right() + 0.4 * font, tick.Pixel});
        painter.drawText(QRectF(bar.right() + 0.6 * font, tick.Pixel - font, 4 * font, 2 * font),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(tick.Label));
    }
    painter.setPen(PenOf(TextColour, 1));
    Frame(painter, bar);
    painter.save();
    painter.translate(bar.right() + 5.4 * font, bar.center().y());
    painter.rotate(-90);
    painter.drawText(
        QRectF(-bar.height() / 2 - 2 * font, -0.7 * font, bar.height() + 4 * font, 1.4 * font),
        Qt::AlignCenter, title);
    painter.restore();
}

}  // namespace render
