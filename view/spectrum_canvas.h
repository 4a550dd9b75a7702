// The panels of the view on one frequency axis: levels in dBFS, range sums, phase difference.
// Zooms with the wheel around the pointer, pans by dragging, zooms to a rubber band (right
// button or Shift), resets on a double click or Home, and steps the cursor bin by bin.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QPoint>
#include <QRectF>
#include <QWidget>

#include "render/axis.h"
#include "render/legend.h"
#include "view/difference.h"
#include "view/frequency_span.h"
#include "view/layer.h"

class QRubberBand;

namespace view {

/// The layers the window holds, in the order opened.
using Layers = std::vector<std::unique_ptr<Layer>>;

class SpectrumCanvas : public QWidget {
    Q_OBJECT

  public:
    explicit SpectrumCanvas(const Layers& layers, QWidget* parent = nullptr);

    FrequencySpan& Span() { return span_; }
    const FrequencySpan& Span() const { return span_; }
    /// Call when layers came or went or were hidden: the limits follow the visible ones.
    void LayersChanged();
    /// The layer whose bins the cursor reads; -1 for none.
    void SetCurrentLayer(int layer);
    int CurrentLayer() const { return current_; }
    /// The bin under the cursor of the current layer; 0 for none.
    int64_t CursorBin() const { return cursorBin_; }
    void SetCursorBin(int64_t bin);
    void SetLogarithmic(bool log);
    /// The level range in dBFS; none for one that follows the data.
    void SetLevelRange(std::optional<double> low, std::optional<double> high);
    /// The level range drawn now.
    std::pair<double, double> LevelRange() const;
    /// Where the panels' data areas lie, for the tests and for the pointer's place.
    QRectF LevelPanel() const;
    QRectF PhasePanel() const;
    /// Draws a difference trace in its own panel under the levels, or none.
    void SetDifference(DifferenceKind kind);
    DifferenceKind Difference() const { return difference_; }
    /// The trace drawn now, with the layers it compares (B minus A; A is -1 for the channels'
    /// difference); none when there is nothing to compare.
    const DifferenceTrace* Trace() const { return trace_ ? &*trace_ : nullptr; }
    int TraceLayerB() const { return traceB_; }
    int TraceLayerA() const { return traceA_; }
    QRectF DifferencePanel() const;
    QRectF SumsPanel() const;
    /// Keeps the width and shows frequency in the middle.
    void CentreOn(double frequency);
    /// Repaints after a change of the span made from outside.
    void SpanChanged();
    /// Draws the panels onto painter over rect (the widget's paint, or an export).
    void Paint(QPainter& painter, const QRectF& rect) const;

  signals:
    void CursorMoved(int64_t bin);
    void ViewChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    struct Panels {
        QRectF Levels, Difference, Sums, Phase, Legend;
        /// The data areas on the frequency axis, the difference's only when it is drawn.
        std::vector<QRectF> Data() const;
    };
    Panels PanelsIn(const QRectF& rect) const;
    /// The frequency axis shared by the panels and each panel's value axis.
    struct Axes {
        render::Axis Frequency, Level, Sums, Phase, Difference;
    };
    Axes AxesIn(const Panels& panels) const;
    void PaintFrequencyGrid(QPainter& painter, const Panels& panels,
                            const render::Axis& frequency) const;
    void PaintLevelGrids(QPainter& painter, const Panels& panels, const Axes& axes) const;
    /// The first of layer's lines in each pixel column of the panels, and one after the last.
    static std::vector<std::size_t> ColumnLines(const Layer& layer, const Panels& panels,
                                                const render::Axis& frequency);
    void PaintSums(QPainter& painter, const QRectF& panel, const Axes& axes, const Layer& layer,
                   std::size_t index) const;
    void PaintLevels(QPainter& painter, const QRectF& panel, const Axes& axes, const Layer& layer,
                     std::size_t index, const std::vector<std::size_t>& lineStarts,
                     double lineWidth) const;
    void PaintPhases(QPainter& painter, const QRectF& panel, const Axes& axes, const Layer& layer,
                     std::size_t index, const std::vector<std::size_t>& lineStarts,
                     double lineWidth) const;
    void PaintDifference(QPainter& painter, const QRectF& panel, const Axes& axes,
                         double lineWidth) const;
    void PaintLegend(QPainter& painter, const Panels& panels, double lineWidth) const;
    void PaintCursor(QPainter& painter, const Panels& panels, const render::Axis& frequency) const;
    /// Makes the difference trace anew for the current layers.
    void RefreshTrace();
    /// The legend's entries for what is drawn now.
    std::vector<render::LegendEntry> LegendNow() const;
    /// The fraction of the width at x in the panels of the widget.
    double FractionAt(double x) const;
    const Layer* Current() const;
    void MoveCursorTo(double x);
    void Zoom(double fraction, double factor);

    const Layers& layers_;
    FrequencySpan span_;
    int current_ = -1;
    int64_t cursorBin_ = 0;
    std::optional<double> levelLow_, levelHigh_;
    DifferenceKind difference_ = DifferenceKind::None;
    std::optional<DifferenceTrace> trace_;
    int traceB_ = -1, traceA_ = -1;
    // A drag: where it began and the span's fraction there, or the rubber band.
    std::optional<QPoint> dragFrom_;
    double dragFraction_ = 0;
    bool banding_ = false;
    QRubberBand* band_ = nullptr;
};

}  // namespace view
