// The averaged spectra of both channels of a recording, as the measurement program's average
// gives them by default: power per bin (the spectrum scale) and its level in dBFS.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "measurement/average.h"
#include "view/mode.h"
#include "view/mode_plot.h"
#include "view/plot_mode_view.h"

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
class AverageView : public PlotModeView<AverageModeResult> {
    Q_OBJECT

  public:
    explicit AverageView(QWidget* parent = nullptr);

    Mode Kind() const override { return Mode::Average; }
    ModeMeasurement Measure(const measurement::WelchSettings& settings) const override;

  private:
    PlotData PlotOf(const AverageModeResult& result) const override;
    QString ReadoutOf(const AverageModeResult& result, int bin) const override {
        return AverageReadout(result, bin);
    }
    std::string CsvOf(const AverageModeResult& result) const override { return AverageCsv(result); }
};

}  // namespace view
