// The plot of a measurement over frequency: panels one above the other on one frequency axis,
// each with its traces and value axis, painted on the screen and into exported pictures alike.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QPainter>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QStringList>
#include <QWidget>

#include "render/axis.h"
#include "render/picture_file.h"

namespace view {

/// One trace of a panel: a value per bin.
struct PlotTrace {
    const std::vector<double>* Values = nullptr;
    QRgb Colour = 0;
    /// Per-bin opacity from 0 to 1 (NaN as 0), or none for an opaque trace.
    const std::vector<double>* Opacity = nullptr;
    /// A step between neighbours that breaks the trace (a wrapped phase).
    double Jump = 0;
};

/// One panel: its traces, the title of its value axis and its value range (from the data when
/// none: the highest finite value and at most LevelSpan below it).
struct PlotPanel {
    QString Title;
    std::vector<PlotTrace> Traces;
    std::optional<std::pair<double, double>> Range;
    /// The value axis's step when Range is given.
    double Step = 0;
};

/// What a plot draws: the bins' frequencies shared by every trace, and its panels.
struct PlotData {
    const std::vector<double>* Frequency = nullptr;
    std::vector<PlotPanel> Panels;
    bool Logarithmic = false;
    /// The lines above the panels.
    QStringList Heading;
    /// What each colour stands for, written right of the heading's first line.
    std::vector<std::pair<QString, QRgb>> Legend;
};

/// The dynamic range that a level axis shows at most below its highest level.
inline constexpr double LevelSpan = 120;

/// The areas of the panels of data on a page of size, one above the other; font is the text's
/// pixel size.
std::vector<QRectF> PanelAreas(const PlotData& data, QSizeF size, double font);

/// The frequency axis across area: from 0 (the first bin when logarithmic) to the last bin.
render::Axis FrequencyAxis(const PlotData& data, const QRectF& area);

/// Paints data on a page of size with a cursor line at bin cursor (none when negative).
void PaintPlot(QPainter& painter, const PlotData& data, QSizeF size, double font, int cursor);

/// The size of a plot's exported picture.
inline constexpr int PlotPictureWidth = 1600;
inline constexpr int PlotPictureHeight = 1000;

/// The page of data's exported picture: PlotPictureWidth x PlotPictureHeight, titled with the
/// heading's first line and described by its lines joined with "; ".
render::PictureFrame PlotPictureFrame(const PlotData& data);

/// Paints data as its exported picture on frame's page: text a 60th of its height, no cursor;
/// throws std::bad_alloc when memory is too short to start drawing.
void PaintPlotPicture(QPainter& painter, const PlotData& data, const render::PictureFrame& frame);

/// The plot on the screen, with a cursor that the pointer and the Left and Right keys move.
class PlotWidget : public QWidget {
    Q_OBJECT

  public:
    explicit PlotWidget(QWidget* parent = nullptr);

    /// Draws data from now on; its vectors must live as long as they are drawn.
    void SetData(PlotData data);
    const PlotData& Data() const { return data_; }
    /// The bin under the cursor; -1 for none.
    int Cursor() const { return cursor_; }
    /// Moves the cursor to bin (clamped to the bins; -1 for none).
    void SetCursor(int bin);

  signals:
    /// The cursor moved to bin (-1: none).
    void CursorMoved(int bin);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    /// The bin nearest to the pointer at x.
    int BinAt(double x) const;
    double FontPixels() const;

    PlotData data_;
    int cursor_ = -1;
};

}  // namespace view
