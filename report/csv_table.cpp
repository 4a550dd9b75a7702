#include "report/csv_table.h"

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
    for (const char* column : BinColumns) {
        if (column != BinColumns[0]) text_ += ',';
        text_ += column;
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
