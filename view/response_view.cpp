#include "view/response_view.h"

#include <cstdio>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "render/paint_kit.h"
#include "report/csv_columns.h"
#include "view/mode_text.h"

namespace view {

std::unique_ptr<ResponseModeResult> MeasureResponseMode(
    const measurement::WelchSettings& settings, const measurement::ResponseSettings& response,
    measurement::Failure& failure) {
    auto result = std::make_unique<ResponseModeResult>();
    if (!measurement::MeasureResponse(settings, response, result->Response, failure)) {
        return nullptr;
    }
    result->Path = settings.Path;
    return result;
}

std::string ResponseCsv(const ResponseModeResult& result) {
    const measurement::ResponseResult& r = result.Response;
    std::vector<double> real, imaginary;
    real.reserve(r.H.size());
    imaginary.reserve(r.H.size());
    for (const auto& h : r.H) {
        real.push_back(h.real());
        imaginary.push_back(h.imag());
    }
    const std::vector<report::NumberColumn> columns{{"frequency_hz", &r.Frequency, 3},
                                                    {"h_re", &real, 6},
                                                    {"h_im", &imaginary, 6},
                                                    {"magnitude_db", &r.MagnitudeDb, 3},
                                                    {"phase_deg", &r.PhaseDeg, 2},
                                                    {"coherence", &r.Coherence, 4},
                                                    {"group_delay_ms", &r.GroupDelayMs, 4}};
    std::string text;
    report::AppendCsvColumns(text, columns);
    return text;
}

QString ResponseReadout(const ResponseModeResult& result, int k) {
    const measurement::ResponseResult& r = result.Response;
    if (k < 0 || k >= static_cast<int>(r.Frequency.size())) return {};
    const auto bin = static_cast<std::size_t>(k);
    return QStringLiteral("%1 Hz   magnitude %2 dB   phase %3°   coherence %4   group delay %5 ms")
        .arg(FixedText(r.Frequency[bin], 3), FixedText(r.MagnitudeDb[bin], 2),
             FixedText(r.PhaseDeg[bin], 1), FixedText(r.Coherence[bin], 3),
             FixedText(r.GroupDelayMs[bin], 3));
}

QString DelayText(const measurement::ResponseResult& result) {
    char text[160];
    std::snprintf(text, sizeof text, "Delay %.3f samples (%.4f ms)%s", result.DelaySamples,
                  result.DelayMs, result.Inverted ? ", inverted" : "");
    QString delay = QString::fromLatin1(text);
    if (result.Shift != 0) delay += QStringLiteral(", aligned by %1 samples").arg(result.Shift);
    return delay;
}

ResponseView::ResponseView(QWidget* parent)
    : PlotModeView(tr("Response"), "there is no response to export", parent) {
    groupDelay_ = new QCheckBox(tr("&Group delay"), this);
    groupDelay_->setAccessibleDescription(tr("Adds a panel of the group delay"));
    layout()->addWidget(groupDelay_);
    connect(groupDelay_, &QCheckBox::toggled, this, [this] { Replot(); });

    status_ = new QWidget(this);
    delay_ = new QLabel(status_);
    delay_->setAccessibleName(tr("Delay between the channels"));
    compensate_ = new QPushButton(tr("Compensate delay"), status_);
    compensate_->setCheckable(true);
    compensate_->setAccessibleDescription(
        tr("Measures again with channel 2 aligned to channel 1 by the delay measured"));
    auto* row = new QHBoxLayout(status_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(delay_);
    row->addWidget(compensate_);
    connect(compensate_, &QPushButton::toggled, this, [this](bool on) {
        response_.DelayAuto = on;
        emit MeasureAgain();
    });
}

ModeMeasurement ResponseView::Measure(const measurement::WelchSettings& settings) const {
    return [settings, response = response_](
               const measurement::Progress& progress,
               measurement::Failure& failure) -> std::unique_ptr<ModeResult> {
        measurement::WelchSettings run = settings;
        run.Report = progress;
        return MeasureResponseMode(run, response, failure);
    };
}

void ResponseView::ShowBeside(const ResponseModeResult* result) {
    if (result) {
        delay_->setText(DelayText(result->Response));
    } else {
        delay_->clear();
    }
}

PlotData ResponseView::PlotOf(const ResponseModeResult& result) const {
    const measurement::ResponseResult& r = result.Response;
    PlotData data;
    data.Frequency = &r.Frequency;
    data.Heading = ModeHeading(result.Path, "response H1 of channel 2 to channel 1", r.Facts);
    data.Legend = {{tr("magnitude, faint where the coherence is low"), render::Channel1Colour},
                   {tr("phase"), render::PhaseColour},
                   {tr("coherence"), render::Channel2Colour}};
    data.Panels.push_back({QStringLiteral("magnitude / dB"),
                           {{&r.MagnitudeDb, render::Channel1Colour, &r.Coherence, 0}},
                           std::nullopt,
                           0});
    data.Panels.push_back({QStringLiteral("phase / degrees"),
                           {{&r.PhaseDeg, render::PhaseColour, nullptr, 180}},
                           std::pair{-180.0, 180.0},
                           90});
    data.Panels.push_back({QStringLiteral("coherence"),
                           {{&r.Coherence, render::Channel2Colour, nullptr, 0}},
                           std::pair{0.0, 1.0},
                           0.2});
    if (groupDelay_->isChecked()) {
        data.Panels.push_back({QStringLiteral("group delay / ms"),
                               {{&r.GroupDelayMs, render::RangeSum1Colour, nullptr, 0}},
                               std::nullopt,
                               0});
    }
    return data;
}

}  // namespace view
