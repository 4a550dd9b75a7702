// The spectrogram mode: both channels over time at the resolution of the panels. The first
// measurement covers the recording's measured span; a zoom shows the part of it at once and then
// measures only the zoomed span again at the panels' resolution, never the whole file's STFT.
#pragma once

#include <memory>
#include <optional>

#include <QTimer>

#include "view/mode.h"
#include "view/spectrogram_picture.h"

namespace view {

struct SpectrogramRefinement;

class SpectrogramView : public ModeView {
    Q_OBJECT

  public:
    explicit SpectrogramView(QWidget* parent = nullptr);
    ~SpectrogramView() override;

    Mode Kind() const override { return Mode::Spectrogram; }
    ModeMeasurement Measure(const measurement::WelchSettings& settings) const override;
    void Show(std::unique_ptr<ModeResult> result) override;
    void Clear() override;
    bool Export(const std::string& path, std::string& message) const override;

    /// The columns, rows and frequency axis that the next measurement is reduced to.
    measurement::SpectrogramSettings PictureSettings() const;
    /// Chooses a logarithmic frequency axis; the next measurement's rows follow it.
    void SetLogFrequency(bool log);
    /// The span shown; empty extent when nothing is.
    const SpectrogramExtent& Span() const { return span_; }
    /// Narrows (factor > 1) or widens the time span around seconds.
    void ZoomTime(double seconds, double factor);
    /// Narrows or widens the frequency span around hz.
    void ZoomFrequency(double hz, double factor);
    /// Shows the whole measured span again.
    void ResetZoom();
    /// Measures the zoomed span now, on a worker thread.
    void Refine();
    /// Waits for the zoomed span's measurement; true when it has been shown.
    bool WaitForRefinement();
    /// The level in dB of channel (1 or 2) at seconds and hz in the finest grid shown that
    /// holds them; NaN where none does.
    double LevelAt(int channel, double seconds, double hz) const;
    /// The readout's text at seconds and hz.
    QString ReadoutAt(double seconds, double hz) const;
    /// Where the panels and the colour bar lie in the view.
    SpectrogramLayout Layout() const;
    /// The time cursor, once a time was chosen.
    std::optional<double> Cursor() const { return cursor_; }

  signals:
    /// A click chose where the spectrum's block starts.
    void BlockChosen(double seconds);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    /// The time and frequency under a point of a panel; none outside the panels.
    std::optional<std::pair<double, double>> PlaceOf(QPointF point) const;
    /// Makes the images again of the grids whose values changed.
    void Poll();
    void ZoomChanged();
    void RefinementDone(const std::shared_ptr<SpectrogramRefinement>& job);
    void StopRefinement();
    void ChooseAt(double seconds);
    /// Shows grid as the measurement of the whole span, from its first columns on.
    void Adopt(const std::shared_ptr<SpectrogramGrid>& grid);
    /// Whether the span shown needs a measurement of its own: zoomed, or on another axis.
    bool NeedsRefinement() const;

    /// The grid that a measurement handed to the runner fills: shown as it fills. Measure sets
    /// it, since the runner calls the measurement without the view.
    mutable std::shared_ptr<SpectrogramGrid> live_;
    std::shared_ptr<SpectrogramGrid> base_;
    std::shared_ptr<SpectrogramGrid> refined_;
    int baseVersion_ = -1;
    int refinedVersion_ = -1;
    SpectrogramImages baseImages_;
    SpectrogramImages refinedImages_;
    measurement::WelchSettings settings_;
    SpectrogramExtent whole_;
    SpectrogramExtent span_;
    SpectrogramFrame frame_;
    std::optional<double> cursor_;
    bool logFrequency_ = false;
    bool zoomed_ = false;
    double binWidth_ = 0;
    /// A segment's length in seconds.
    double segmentS_ = 0;
    std::shared_ptr<SpectrogramRefinement> refinement_;
    QTimer* poll_ = nullptr;
    QTimer* settle_ = nullptr;
};

}  // namespace view
