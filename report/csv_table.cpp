#include "report/csv_table.h"

#include <cstddef>
#include <iterator>

namespace report {

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

CsvTable::CsvTable(bool layerColumn) : number_(text_, false), layerColumn_(layerColumn) {
    if (layerColumn_) text_ += "layer,";
    // By place, not by pointer: two equal literals need not be one object.
    for (std::size_t i = 0; i < std::size(BinColumns); ++i) {
        if (i > 0) text_ += ',';
        text_ += BinColumns[i];
    }
    text_ += '\n';
}

std::string CsvText(const Report& report) {
    CsvTable table(false);
    table.Text().reserve(table.Text().size() + report.DataLog.size() * 96);
    const double gain = CoherentGain(report.Totals.Window, report.Totals.FFTsize);
    for (const DataLogLine& line : report.DataLog) table.Row(report, gain, line);
    return std::move(table.Text());
}

}  // namespace report
