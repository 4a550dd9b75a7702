// The picture of a spectrogram on screen and in its exports: a panel per channel, time across
// and frequency up, the levels as heat-map images drawn over whatever part of them the shown
// span holds, a colour bar for the levels and the time cursor.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include "view/spectrogram_grid.h"

namespace view {

/// A grid's levels as images, one per channel, with the columns that hold values.
struct SpectrogramImages {
    std::vector<QImage> Channels;
    SpectrogramExtent Extent;
    int Columns = 0;
    /// Runs of filled columns, first .. end - 1.
    std::vector<std::pair<int, int>> Runs;
};

/// What the picture shows: the span, the level range of the colours and the cursor.
struct SpectrogramFrame {
    SpectrogramExtent Span;
    double LevelLow = -120;
    double LevelHigh = 0;
    std::optional<double> CursorS;
    int Channels = 2;
};

/// Where the picture's parts go in a rectangle.
struct SpectrogramLayout {
    /// The channels' panels, channel 1 on top.
    std::vector<QRectF> Panels;
    QRectF Bar;
    double Font = 12;
};

/// The level in dB of a grid's power.
double GridLevel(const GridState& state, std::size_t channel, int column, int row);

/// The highest finite level of the filled columns; -infinity for none.
double HighestLevel(const GridState& state);

/// The images of state's levels, coloured from low to high.
SpectrogramImages ImagesOf(const GridState& state, double low, double high);

/// The layout of a picture of channels panels in rect, with text font pixels high.
SpectrogramLayout LayOutSpectrogram(const QRectF& rect, int channels, double font);

/// Paints frame's span of layers (each drawn over the one before) into layout.
void PaintSpectrogram(QPainter& painter, const SpectrogramLayout& layout,
                      const SpectrogramFrame& frame,
                      const std::vector<const SpectrogramImages*>& layers);

}  // namespace view
