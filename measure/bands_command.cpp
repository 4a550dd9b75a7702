// bands: the band levels of each file, in one table.
#include "measure/table_commands.h"

#include <cmath>

#include "measure/number_text.h"
#include "measure/settings_text.h"
#include "measurement/bands.h"
#include "measurement/levels.h"

namespace measure {
namespace {

void JsonBand(std::string& text, const measurement::Band& band, const std::vector<double>& levels,
              bool narrow) {
    const std::pair<const char*, double> fields[] = {{"band_hz", band.NominalHz},
                                                     {"center_hz", band.CenterHz},
                                                     {"lower_hz", band.LowerHz},
                                                     {"upper_hz", band.UpperHz}};
    text += "{";
    for (const auto& [name, value] : fields) {
        text += "\"";
        text += name;
        text += "\": ";
        AppendJsonNumber(text, value);
        text += ", ";
    }
    for (std::size_t c = 0; c < levels.size(); ++c) {
        text += "\"level" + std::to_string(c + 1) + "_db\": ";
        AppendJsonNumber(text, levels[c]);
        text += ", ";
    }
    text += narrow ? "\"narrow\": true}" : "\"narrow\": false}";
}

/// One CSV or table line: the name first when several files share the table.
void Line(std::string& text, Format format, const std::string* file, const std::string& name,
          const measurement::Band& band, std::vector<double> levels, bool narrow) {
    // A mono file's rows leave the second channel's column empty, so that files of one and of
    // two channels share the table.
    if (levels.size() == 1) levels.push_back(std::nan(""));
    const double edges[] = {band.CenterHz, band.LowerHz, band.UpperHz};
    if (format == Format::Csv) {
        if (file != nullptr) {
            AppendCsvText(text, *file);
            text += ',';
        }
        text += name;
        for (double edge : edges) {
            text += ',';
            AppendCsvNumber(text, edge);
        }
        for (double level : levels) {
            text += ',';
            AppendCsvNumber(text, level);
        }
    } else {
        if (file != nullptr) text += *file + "  ";
        text += std::string(name.size() < 10 ? 10 - name.size() : 0, ' ') + name;
        for (double edge : edges) {
            text += "  ";
            AppendFixed(text, edge, 2, 10);
        }
        for (double level : levels) {
            text += "  ";
            AppendFixed(text, level, 2, 10);
        }
        if (narrow) text += "  narrow";
    }
    text += '\n';
}

std::string BandName(double hz) {
    std::string name;
    AppendCsvNumber(name, hz);
    return name;
}

}  // namespace

bool BandRows(const CommandLine& line, const measurement::WelchSettings& settings, Format format,
              bool named, FileRows& rows, measurement::Failure& failure) {
    measurement::BandResult result;
    if (!measurement::MeasureBands(settings, BandSettingsOf(line), result, failure)) return false;
    const std::size_t channels = result.Power.size();
    auto levelsOf = [&](std::size_t b) {
        std::vector<double> levels;
        for (std::size_t c = 0; c < channels; ++c) {
            double power = b < result.Bands.size() ? result.Power[c][b] : result.Total[c];
            levels.push_back(measurement::LevelDb(power, line.Calibration[c]));
        }
        return levels;
    };
    measurement::Band whole{0, std::nan(""), result.Bands.front().LowerHz,
                            result.Bands.back().UpperHz};
    std::string& text = rows.Rows;
    if (format == Format::Json) {
        const SettingsText about =
            BandSettingsText(settings.Path, result.Facts, line.Calibrated, result.BandLow,
                             result.BandHigh, line.Weighting);
        text += "{";
        AppendSettingsJson(text, about);
        text += ", \"fraction\": " + std::to_string(line.Fraction) + ", \"bands\": [";
        for (std::size_t b = 0; b < result.Bands.size(); ++b) {
            if (b > 0) text += ", ";
            JsonBand(text, result.Bands[b], levelsOf(b), result.Narrow[b]);
        }
        text += "], \"total\": {";
        auto total = levelsOf(result.Bands.size());
        for (std::size_t c = 0; c < channels; ++c) {
            if (c > 0) text += ", ";
            text += "\"level" + std::to_string(c + 1) + "_db\": ";
            AppendJsonNumber(text, total[c]);
        }
        text += "}}";
        return true;
    }
    const std::string* file = named ? &settings.Path : nullptr;
    for (std::size_t b = 0; b < result.Bands.size(); ++b) {
        Line(text, format, file, BandName(result.Bands[b].NominalHz), result.Bands[b], levelsOf(b),
             result.Narrow[b]);
    }
    Line(text, format, file, "total", whole, levelsOf(result.Bands.size()), false);
    return true;
}

std::string BandHeader(Format format, bool named) {
    if (format == Format::Csv) {
        return std::string(named ? "file," : "") +
               "band_hz,center_hz,lower_hz,upper_hz,level1_db,level2_db\n";
    }
    return std::string(named ? "file  " : "") +
           "   band_hz   center_hz    lower_hz    upper_hz   level1_db   level2_db\n";
}

}  // namespace measure
