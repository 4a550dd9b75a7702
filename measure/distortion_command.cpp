// distortion: one row per channel of each file, in one table.
#include "measure/table_commands.h"

#include <cmath>
#include <utility>

#include "measure/number_text.h"
#include "measure/settings_text.h"
#include "measurement/distortion.h"
#include "measurement/levels.h"

namespace measure {
namespace {

void JsonHarmonic(std::string& text, const measurement::Harmonic& harmonic) {
    text += "{\"order\": " + std::to_string(harmonic.Order) + ", \"frequency_hz\": ";
    AppendJsonNumber(text, harmonic.FrequencyHz);
    text += ", \"level_db\": ";
    AppendJsonNumber(text, harmonic.LevelDb);
    text += ", \"level_dbc\": ";
    AppendJsonNumber(text, harmonic.LevelDbc);
    text += ", \"above_noise\": ";
    text += std::isnan(harmonic.LevelDbc) ? "null" : harmonic.AboveNoise ? "true" : "false";
    text += "}";
}

void JsonChannel(std::string& text, const measurement::ChannelDistortion& channel) {
    const std::pair<const char*, double> fields[] = {{"fundamental_hz", channel.FundamentalHz},
                                                     {"fundamental_db", channel.FundamentalDb},
                                                     {"thd_percent", channel.ThdPercent},
                                                     {"thd_db", channel.ThdDb},
                                                     {"thd_n_percent", channel.ThdNPercent},
                                                     {"thd_n_db", channel.ThdNDb},
                                                     {"sinad_db", channel.SinadDb},
                                                     {"snr_db", channel.SnrDb}};
    text += "{";
    for (const auto& [name, value] : fields) {
        text += "\"";
        text += name;
        text += "\": ";
        AppendJsonNumber(text, value);
        text += ", ";
    }
    text += "\"harmonics\": [";
    for (std::size_t h = 0; h < channel.Harmonics.size(); ++h) {
        if (h > 0) text += ", ";
        JsonHarmonic(text, channel.Harmonics[h]);
    }
    text += "]}";
}

double Value(const measurement::ChannelDistortion& channel, int field) {
    const double values[] = {channel.FundamentalHz, channel.FundamentalDb, channel.ThdPercent,
                             channel.ThdDb,         channel.ThdNPercent,   channel.ThdNDb,
                             channel.SinadDb,       channel.SnrDb};
    return values[field];
}

constexpr const char* Fields[] = {"fundamental_hz", "fundamental_db", "thd_percent", "thd_db",
                                  "thd_n_percent",  "thd_n_db",       "sinad_db",    "snr_db"};
constexpr int Decimals[] = {3, 2, 5, 2, 5, 2, 2, 2};

}  // namespace

bool DistortionRows(const CommandLine& line, const measurement::WelchSettings& settings,
                    Format format, FileRows& rows, measurement::Failure& failure) {
    measurement::DistortionSettings distortion;
    distortion.FundamentalHz = line.Fundamental;
    distortion.Harmonics = line.Harmonics;
    distortion.BandLow = line.BandLow;
    distortion.BandHigh = line.BandHigh;
    distortion.NoiseWeighting = line.Weighting;
    distortion.Calibration[0] = line.Calibration[0];
    distortion.Calibration[1] = line.Calibration[1];
    measurement::DistortionResult result;
    if (!measurement::MeasureDistortion(settings, distortion, result, failure)) return false;
    std::string& text = rows.Rows;
    if (format == Format::Json) {
        const SettingsText about =
            BandSettingsText(settings.Path, result.Facts, line.Calibrated, result.BandLow,
                             result.BandHigh, line.Weighting);
        text += "{";
        AppendSettingsJson(text, about);
        text += ", \"channels\": [";
        for (std::size_t c = 0; c < result.Channels.size(); ++c) {
            if (c > 0) text += ", ";
            JsonChannel(text, result.Channels[c]);
        }
        text += "]}";
        return true;
    }
    for (std::size_t c = 0; c < result.Channels.size(); ++c) {
        const auto& channel = result.Channels[c];
        if (format == Format::Csv) {
            AppendCsvText(text, settings.Path);
            text += "," + std::to_string(c + 1);
            for (int field = 0; field < 8; ++field) {
                text += ',';
                AppendCsvNumber(text, Value(channel, field));
            }
            for (const auto& harmonic : channel.Harmonics) {
                text += ',';
                AppendCsvNumber(text, harmonic.LevelDbc);
            }
        } else {
            text += settings.Path + "  " + std::to_string(c + 1);
            for (int field = 0; field < 8; ++field) {
                text += "  ";
                AppendFixed(text, Value(channel, field), Decimals[field], 14);
            }
            for (const auto& harmonic : channel.Harmonics) {
                text += "  ";
                AppendFixed(text, harmonic.LevelDbc, 2, 8);
                text += harmonic.AboveNoise || std::isnan(harmonic.LevelDbc) ? " " : "*";
            }
        }
        text += '\n';
    }
    return true;
}

std::string DistortionHeader(const CommandLine& line, Format format) {
    std::string text;
    if (format == Format::Csv) {
        text = "file,channel";
        for (const char* field : Fields) text += std::string(",") + field;
        for (int order = 2; order <= line.Harmonics; ++order) {
            text += ",h" + std::to_string(order) + "_dbc";
        }
        return text + "\n";
    }
    text = "# levels in " + measurement::LevelUnit(line.Calibrated, false) +
           ", harmonics in dBc; * marks a harmonic not above the noise\nfile  channel";
    for (const char* field : Fields) {
        std::string name = field;
        text += "  " + std::string(14 - name.size(), ' ') + name;
    }
    for (int order = 2; order <= line.Harmonics; ++order) {
        std::string name = "h" + std::to_string(order) + "_dbc";
        text += "  " + std::string(8 - name.size(), ' ') + name + " ";
    }
    return text + "\n";
}

}  // namespace measure
