// spectrogram: the reduced levels over time, as CSV (one line per column and row) or JSON.
#include "measure/average_command.h"

#include "measure/number_text.h"
#include "measure/settings_text.h"
#include "measurement/levels.h"
#include "measurement/spectrogram.h"

namespace measure {

measurement::SpectrogramSettings SpectrogramSettingsOf(const CommandLine& line) {
    measurement::SpectrogramSettings picture;
    picture.Columns = line.Width;
    picture.Rows = line.Height;
    picture.LogFrequency = line.LogFrequency;
    return picture;
}

bool SpectrogramText(const CommandLine& line, const measurement::WelchSettings& settings,
                     Format format, std::string& text, measurement::Failure& failure,
                     const TextFlush& flush) {
    if (format == Format::Table) {
        failure = {measurement::FailureKind::Settings,
                   "a spectrogram is written to -o FILE (.png, .svg, .csv or .json)"};
        return false;
    }
    measurement::SpectrogramResult result;
    if (!measurement::MeasureSpectrogram(settings, SpectrogramSettingsOf(line), result, failure)) {
        return false;
    }
    const std::size_t channels = result.Power.size();
    // A column's text at a time past a megabyte, so that the text never holds the whole grid.
    auto pass = [&] {
        if (!flush || text.size() < (std::size_t{1} << 20) || flush(text)) return true;
        failure = {measurement::FailureKind::Settings, "the output cannot be written"};
        return false;
    };
    auto level = [&](std::size_t c, int column, int row) {
        return measurement::LevelDb(
            result.Power[c][static_cast<std::size_t>(column) * result.Rows + row],
            line.Calibration[c]);
    };
    if (format == Format::Csv) {
        text += channels == 2 ? "time_s,frequency_hz,level1_db,level2_db\n"
                              : "time_s,frequency_hz,level1_db\n";
        for (int column = 0; column < result.Columns; ++column) {
            for (int row = 0; row < result.Rows; ++row) {
                AppendCsvNumber(text, result.TimeS[column]);
                text += ',';
                AppendCsvNumber(text, result.RowHz[row]);
                for (std::size_t c = 0; c < channels; ++c) {
                    text += ',';
                    AppendCsvNumber(text, level(c, column, row));
                }
                text += '\n';
            }
            if (!pass()) return false;
        }
        return true;
    }
    SettingsText about{settings.Path, &result.Facts, "spectrum",
                       measurement::LevelUnit(line.Calibrated, false)};
    text += "{";
    AppendSettingsJson(text, about);
    auto array = [&](const char* name, const std::vector<double>& values) {
        text += ", \"";
        text += name;
        text += "\": [";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) text += ", ";
            AppendJsonNumber(text, values[i]);
        }
        text += "]";
    };
    array("time_s", result.TimeS);
    array("frequency_hz", result.RowHz);
    array("frequency_edges_hz", result.RowEdgeHz);
    for (std::size_t c = 0; c < channels; ++c) {
        text += ", \"level" + std::to_string(c + 1) + "_db\": [";
        for (int column = 0; column < result.Columns; ++column) {
            text += column > 0 ? ", [" : "[";
            for (int row = 0; row < result.Rows; ++row) {
                if (row > 0) text += ", ";
                AppendJsonNumber(text, level(c, column, row));
            }
            text += "]";
            if (!pass()) return false;
        }
        text += "]";
    }
    text += "}\n";
    return true;
}

}  // namespace measure
