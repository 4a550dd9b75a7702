// The bands mode: the fractional-octave band levels of both channels as bars, octaves or thirds
// with a Z, A or C weighting. The measurement keeps the averaged density, so that a switch of the
// bands or the weighting shows at once without reading the recording again.
#pragma once

#include <memory>

#include "measurement/average.h"
#include "measurement/bands.h"
#include "view/mode.h"

class QComboBox;

namespace view {

class BandsView : public ModeView {
    Q_OBJECT

  public:
    explicit BandsView(QWidget* parent = nullptr);

    Mode Kind() const override { return Mode::Bands; }
    ModeMeasurement Measure(const measurement::WelchSettings& settings) const override;
    void Show(std::unique_ptr<ModeResult> result) override;
    void Clear() override;
    bool Export(const std::string& path, std::string& message) const override;

    /// Chooses octaves (1) or third octaves (3).
    void SetFraction(int fraction);
    /// Chooses the weighting of the levels.
    void SetWeighting(measurement::Weighting weighting);
    /// The band levels shown; no bands when nothing is.
    const measurement::BandResult& Result() const { return result_; }
    /// The readout's text of band (an index of Result().Bands).
    QString ReadoutOf(int band) const;
    /// The band under a point of the view; -1 for none.
    int BandAtPoint(QPointF point) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    /// The bands of the kept density for the chosen bands and weighting.
    void Recompute();
    /// Where the bars go: the view below its choices.
    QRectF ChartRect() const;
    QString Unit() const;

    std::shared_ptr<const measurement::AverageResult> average_;
    measurement::BandResult result_;
    measurement::BandSettings bands_;
    QComboBox* fraction_ = nullptr;
    QComboBox* weighting_ = nullptr;
    QWidget* choices_ = nullptr;
};

}  // namespace view
