// average: the Welch-averaged spectrum of each channel.
#include "measure/average_command.h"

#include "measure/columns_text.h"
#include "measure/number_text.h"
#include "measure/settings_text.h"
#include "measurement/levels.h"

namespace measure {

bool AverageText(const CommandLine& line, const measurement::WelchSettings& settings, Format format,
                 std::string& text, measurement::Failure& failure) {
    measurement::AverageResult result;
    if (!measurement::MeasureAverage(settings, line.Scaling, line.Smooth, result, failure)) {
        return false;
    }
    const bool density = line.Scaling == measurement::Scale::Density;
    const int channels = result.Facts.Recording.Channels;
    std::vector<std::vector<double>> levels(channels);
    for (int c = 0; c < channels; ++c) {
        for (double power : result.Power[c]) {
            levels[c].push_back(measurement::LevelDb(power, line.Calibration[c]));
        }
    }
    std::vector<Column> columns{{"frequency_hz", &result.Frequency, 3}};
    for (int c = 0; c < channels; ++c) {
        columns.push_back({"power" + std::to_string(c + 1), &result.Power[c], 9});
    }
    for (int c = 0; c < channels; ++c) {
        columns.push_back({"level" + std::to_string(c + 1) + "_db", &levels[c], 3});
    }
    SettingsText about{settings.Path, &result.Facts, density ? "density" : "spectrum",
                       measurement::LevelUnit(line.Calibrated, density)};
    if (format == Format::Csv) {
        AppendCsvColumns(text, columns);
    } else if (format == Format::Json) {
        text += "{";
        AppendSettingsJson(text, about);
        AppendJsonColumns(text, columns);
        text += "}\n";
    } else {
        AppendSettingsLines(text, about);
        columns.erase(columns.begin() + 1, columns.begin() + 1 + channels);
        AppendTableColumns(text, columns);
    }
    return true;
}

}  // namespace measure
