#include "view/mode_csv.h"

#include <cmath>

#include "measurement/levels.h"
#include "report/export_numbers.h"

namespace view {

namespace {

/// value as a CSV field: nothing for a missing value.
void Number(std::string& text, double value) {
    if (std::isnan(value)) return;
    report::NumberWriter(text, false).Shortest(value);
}

}  // namespace

std::string SpectrogramCsv(const measurement::SpectrogramResult& result) {
    const std::size_t channels = result.Power.size();
    std::string text = channels == 2 ? "time_s,frequency_hz,level1_db,level2_db\n"
                                     : "time_s,frequency_hz,level1_db\n";
    for (int column = 0; column < result.Columns; ++column) {
        for (int row = 0; row < result.Rows; ++row) {
            Number(text, result.TimeS[static_cast<std::size_t>(column)]);
            text += ',';
            Number(text, result.RowHz[static_cast<std::size_t>(row)]);
            for (const auto& power : result.Power) {
                text += ',';
                Number(text, measurement::LevelDb(
                                 power[static_cast<std::size_t>(column) * result.Rows + row]));
            }
            text += '\n';
        }
    }
    return text;
}

std::string BandsCsv(const measurement::BandResult& result) {
    std::string text = "band_hz,center_hz,lower_hz,upper_hz,level1_db,level2_db\n";
    auto line = [&](const std::string& name, double centre, double lower, double upper,
                    std::size_t band) {
        text += name;
        for (double value : {centre, lower, upper}) {
            text += ',';
            Number(text, value);
        }
        // A mono file leaves the second channel's field empty.
        for (std::size_t c = 0; c < 2; ++c) {
            text += ',';
            if (c >= result.Power.size()) continue;
            Number(text, measurement::LevelDb(band < result.Bands.size() ? result.Power[c][band]
                                                                         : result.Total[c]));
        }
        text += '\n';
    };
    for (std::size_t b = 0; b < result.Bands.size(); ++b) {
        std::string name;
        Number(name, result.Bands[b].NominalHz);
        const auto& band = result.Bands[b];
        line(name, band.CenterHz, band.LowerHz, band.UpperHz, b);
    }
    if (!result.Bands.empty()) {
        line("total", std::nan(""), result.Bands.front().LowerHz, result.Bands.back().UpperHz,
             result.Bands.size());
    }
    return text;
}

}  // namespace view
