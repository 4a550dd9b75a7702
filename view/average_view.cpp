#include "view/average_view.h"

#include "measurement/levels.h"
#include "render/paint_kit.h"
#include "report/csv_columns.h"
#include "view/mode_text.h"

namespace view {

std::unique_ptr<AverageModeResult> MeasureAverageMode(const measurement::WelchSettings& settings,
                                                      measurement::Failure& failure) {
    auto result = std::make_unique<AverageModeResult>();
    if (!measurement::MeasureAverage(settings, measurement::Scale::Spectrum, 0, result->Average,
                                     failure)) {
        return nullptr;
    }
    result->Path = settings.Path;
    for (const std::vector<double>& powers : result->Average.Power) {
        std::vector<double>& levels = result->Levels.emplace_back();
        levels.reserve(powers.size());
        for (double power : powers) levels.push_back(measurement::LevelDb(power));
    }
    return result;
}

std::string AverageCsv(const AverageModeResult& result) {
    const std::size_t channels = result.Levels.size();
    std::vector<report::NumberColumn> columns{{"frequency_hz", &result.Average.Frequency, 3}};
    for (std::size_t c = 0; c < channels; ++c) {
        columns.push_back({"power" + std::to_string(c + 1), &result.Average.Power[c], 9});
    }
    for (std::size_t c = 0; c < channels; ++c) {
        columns.push_back({"level" + std::to_string(c + 1) + "_db", &result.Levels[c], 3});
    }
    std::string text;
    report::AppendCsvColumns(text, columns);
    return text;
}

QString AverageReadout(const AverageModeResult& result, int k) {
    const auto& frequency = result.Average.Frequency;
    if (k < 0 || k >= static_cast<int>(frequency.size())) return {};
    const auto bin = static_cast<std::size_t>(k);
    QString text = QStringLiteral("%1 Hz").arg(FixedText(frequency[bin], 3));
    for (std::size_t c = 0; c < result.Levels.size(); ++c) {
        text += QStringLiteral("   channel %1 %2 dBFS")
                    .arg(c + 1)
                    .arg(FixedText(result.Levels[c][bin], 2));
    }
    return text;
}

AverageView::AverageView(QWidget* parent)
    : PlotModeView(tr("Averaged spectra"), "there is no averaged spectrum to export", parent) {}

ModeMeasurement AverageView::Measure(const measurement::WelchSettings& settings) const {
    return [settings](const measurement::Progress& progress,
                      measurement::Failure& failure) -> std::unique_ptr<ModeResult> {
        measurement::WelchSettings run = settings;
        run.Report = progress;
        return MeasureAverageMode(run, failure);
    };
}

PlotData AverageView::PlotOf(const AverageModeResult& result) const {
    PlotData data;
    data.Frequency = &result.Average.Frequency;
    data.Heading = ModeHeading(result.Path, "averaged spectra", result.Average.Facts);
    PlotPanel levels{QStringLiteral("level / dBFS"), {}, std::nullopt, 0};
    const QRgb colours[2] = {render::Channel1Colour, render::Channel2Colour};
    for (std::size_t c = 0; c < result.Levels.size() && c < 2; ++c) {
        levels.Traces.push_back({&result.Levels[c], colours[c], nullptr, 0});
        data.Legend.emplace_back(tr("channel %1").arg(c + 1), colours[c]);
    }
    data.Panels.push_back(std::move(levels));
    return data;
}

}  // namespace view
