// The response of channel 2 to channel 1: H1's magnitude and phase, the coherence (its own panel
// and the opacity of the magnitude trace), the group delay on demand, and the delay between the
// channels with a button that measures again with it compensated.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "measurement/response.h"
#include "view/mode.h"
#include "view/mode_plot.h"
#include "view/plot_mode_view.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace view {

/// The response, made on the worker thread.
struct ResponseModeResult : ModeResult {
    measurement::ResponseResult Response;
    std::string Path;
};

/// Measures the response of settings' recording with response's own settings; none with
/// failure set when it cannot.
std::unique_ptr<ResponseModeResult> MeasureResponseMode(
    const measurement::WelchSettings& settings, const measurement::ResponseSettings& response,
    measurement::Failure& failure);

/// The CSV of a response: frequency, H's real and imaginary parts, magnitude, phase, coherence
/// and group delay.
std::string ResponseCsv(const ResponseModeResult& result);

/// The readout of bin k: frequency, magnitude, phase, coherence and group delay.
QString ResponseReadout(const ResponseModeResult& result, int k);

/// The delay between the channels as the status bar says it.
QString DelayText(const measurement::ResponseResult& result);

/// The page of Mode::Response.
class ResponseView : public PlotModeView<ResponseModeResult> {
    Q_OBJECT

  public:
    explicit ResponseView(QWidget* parent = nullptr);

    Mode Kind() const override { return Mode::Response; }
    ModeMeasurement Measure(const measurement::WelchSettings& settings) const override;
    QWidget* StatusWidget() override { return status_; }

    /// Whether the group delay's panel is shown.
    QCheckBox* GroupDelayBox() const { return groupDelay_; }
    /// Measures again with the delay between the channels aligned, or no longer aligned.
    QPushButton* CompensateButton() const { return compensate_; }
    /// The delay's text on the status bar.
    QLabel* DelayLabel() const { return delay_; }
    /// Whether the next measurement aligns the channels by the delay measured.
    bool Compensating() const { return response_.DelayAuto; }

  private:
    PlotData PlotOf(const ResponseModeResult& result) const override;
    QString ReadoutOf(const ResponseModeResult& result, int bin) const override {
        return ResponseReadout(result, bin);
    }
    std::string CsvOf(const ResponseModeResult& result) const override {
        return ResponseCsv(result);
    }
    /// The delay between the channels on the status bar.
    void ShowBeside(const ResponseModeResult* result) override;

    measurement::ResponseSettings response_;
    QCheckBox* groupDelay_ = nullptr;
    QWidget* status_ = nullptr;
    QLabel* delay_ = nullptr;
    QPushButton* compensate_ = nullptr;
};

}  // namespace view
