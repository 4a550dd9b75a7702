#include "view/readout.h"

#include <cmath>
#include <string_view>

#include "analysis/number_format.h"
#include "report/levels.h"
#include "report/walk_lines.h"

namespace view {

std::string LevelText(double dbfs) {
    if (!std::isfinite(dbfs)) return dbfs < 0 ? "-inf" : "nan";
    char text[FixedCapacity(0, 1)];
    RealFormat format;
    format.MinusOnZero = false;
    return std::string(text, WriteFixed(text, dbfs, 0, 2, format));
}

std::string ReadoutText(const Layer& layer, int64_t bin) {
    const std::optional<std::string> line = layer.PrintedLine(bin);
    const std::optional<report::PrintedBin> printed =
        line ? report::SplitDataLogLine(*line) : std::optional<report::PrintedBin>();
    if (!printed) {
        char frequency[FixedCapacity(0, 1)];
        const std::string f(
            frequency,
            WriteFixed(frequency, layer.FrequencyOf(static_cast<double>(bin)), 0, 4, RealFormat{}));
        return "bin " + std::to_string(bin) + "  F=" + f +
               " Hz  both channels below the report's threshold";
    }
    auto level = [&](const std::string& amplitude) {
        return LevelText(report::LevelDbfs(PrintedValue(amplitude), layer.Gain())) + " dBFS";
    };
    return "bin " + printed->Bin + "  F=" + printed->Frequency + " Hz  A1=" + printed->Amplitude1 +
           " (" + level(printed->Amplitude1) + ")  A2=" + printed->Amplitude2 + " (" +
           level(printed->Amplitude2) + ")  Fi1=" + printed->Phase1 + "  Fi2=" + printed->Phase2 +
           "  dFi=" + printed->PhaseDifference;
}

std::string ReadoutLines(const Layer& layer, int64_t bin) {
    std::string text = ReadoutText(layer, bin);
    for (const std::string_view second : {"  A2=", " Hz  both"}) {
        const std::size_t at = text.find(second);
        if (at == std::string::npos) continue;
        // The second line begins with the field; " Hz" stays on the first.
        const std::size_t split = second.starts_with(" Hz") ? at + 3 : at;
        text.replace(split, 2, "\n");
        break;
    }
    return text;
}

}  // namespace view
