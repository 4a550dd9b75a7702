// response: H, its magnitude, phase and group delay, the coherence and the delay.
#include "measure/average_command.h"

#include "measure/columns_text.h"
#include "measure/commands.h"
#include "measure/number_text.h"
#include "measure/settings_text.h"
#include "measurement/levels.h"
#include "measurement/response.h"

namespace measure {

bool ResponseText(const CommandLine& line, const measurement::WelchSettings& settings,
                  Format format, std::string& text, measurement::Failure& failure) {
    measurement::ResponseResult result;
    if (!measurement::MeasureResponse(settings, ResponseSettingsOf(line), result, failure)) {
        return false;
    }
    std::vector<double> real, imaginary;
    for (const auto& h : result.H) {
        real.push_back(h.real());
        imaginary.push_back(h.imag());
    }
    std::vector<Column> columns{{"frequency_hz", &result.Frequency, 3},
                                {"h_re", &real, 6},
                                {"h_im", &imaginary, 6},
                                {"magnitude_db", &result.MagnitudeDb, 3},
                                {"phase_deg", &result.PhaseDeg, 2},
                                {"coherence", &result.Coherence, 4},
                                {"group_delay_ms", &result.GroupDelayMs, 4}};
    SettingsText about{settings.Path, &result.Facts, line.H2 ? "H2" : "H1", "dB"};
    if (format == Format::Csv) {
        AppendCsvColumns(text, columns);
        return true;
    }
    if (format == Format::Json) {
        text += "{";
        AppendSettingsJson(text, about);
        text += ", \"delay_samples\": ";
        AppendJsonNumber(text, result.DelaySamples);
        text += ", \"delay_ms\": ";
        AppendJsonNumber(text, result.DelayMs);
        text += ", \"inverted\": ";
        text += result.Inverted ? "true" : "false";
        text += ", \"aligned_by_samples\": ";
        AppendJsonNumber(text, static_cast<double>(result.Shift));
        AppendJsonColumns(text, columns);
        text += "}\n";
        return true;
    }
    AppendSettingsLines(text, about);
    text += "# delay ";
    AppendFixed(text, result.DelaySamples, 3, 0);
    text += " samples (";
    AppendFixed(text, result.DelayMs, 4, 0);
    text += " ms)";
    text += result.Inverted ? ", inverted\n" : "\n";
    columns.erase(columns.begin() + 1, columns.begin() + 3);
    AppendTableColumns(text, columns);
    return true;
}

}  // namespace measure
