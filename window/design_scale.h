// The form's pixel values are those of a design made on a 120 dpi screen; these helpers turn
// them into pixels of the screen that shows the form.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

/// The resolution at which the form was designed.
inline constexpr double DesignDpi = 120.0;

/// The factor from design pixels to the pixels of the screen that shows widget.
double DesignScale(const QWidget& widget);

/// A design length in screen pixels, rounded to the nearest pixel.
int Scaled(int designPixels, double scale);
/// A design size in screen pixels.
QSize Scaled(QSize design, double scale);
/// A design rectangle in screen pixels.
QRect Scaled(QRect design, double scale);
