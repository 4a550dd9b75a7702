#include "window/design_scale.h"

#include <cmath>

#include <QWidget>

double DesignScale(const QWidget& widget) { return widget.logicalDpiY() / DesignDpi; }

int Scaled(int designPixels, double scale) {
    return static_cast<int>(std::lround(designPixels * scale));
}

QSize Scaled(QSize design, double scale) {
    return {Scaled(design.width(), scale), Scaled(design.height(), scale)};
}

QRect Scaled(QRect design, double scale) {
    return {Scaled(design.left(), scale), Scaled(design.top(), scale),
            Scaled(design.width(), scale), Scaled(design.height(), scale)};
}
