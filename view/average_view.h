// The averaged spectra of both channels of a recording, as the measurement program's average
// gives them by default: power per bin (the spectrum scale) and its level in dBFS.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "measurement/average.h"
#include "view/mode.h"
#include "view/mode_plot.h"

namespace view {

/// The averaged spectra with their levels, made on the worker thread.
struct AverageModeResult : ModeResult {
    measurement::AverageResult Average;
    std::string Path;
    /// Levels[c][k]: channel c's level of bin k in dBFS.
    std::vector<std::vector<double>> Levels;
};

/// Measures the averaged spectra of settings' recording in the spectrum scale, unsmoothed, with
/// the levels in dBFS; none with failure set when it cannot.
std::unique_ptr<AverageModeResult> MeasureAverageMode(const measurement::WelchSettings& settings,
                                                      measurement::Failure& failure);

/// The CSV of an average: frequency, each channel's power, then each channel's level.
std::string AverageCsv(const AverageModeResult& result);

/// The readout of bin k: its frequency and each channel's level.
QString AverageReadout(const AverageModeResult& result, int k);

/// The page of Mode::Average.
class AverageView : public ModeView {
    Q_OBJECT

  public:
    explicit AverageView(QWidget* parent = nullptr);

    Mode Kind() const override { return Mode::Average; }
    ModeMeasurement Measure(const measurement::WelchSettings& settings) const override;
    void Show(std::unique_ptr<ModeResult> result) override;
    void Clear() override;
    bool Export(const std::string& path, std::string& message) const override;
    void SetLogarithmic(bool logarithmic) override;

    /// What is shown; null when nothing is.
    const AverageModeResult* Result() const { return result_.get(); }
    PlotWidget* Plot() const { return plot_; }

  private:
    void Replot();

    std::unique_ptr<AverageModeResult> result_;
    PlotWidget* plot_ = nullptr;
    bool logarithmic_ = false;
};

}  // namespace view
