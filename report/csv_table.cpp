#include "report/csv_table.h"

#include <cstddef>
#include <iterator>

#include "report/export_settings.h"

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

CsvTable::CsvTable(bool layerColumn, std::string_view comments)
    : text_(comments), number_(text_, false), layerColumn_(layerColumn) {
    if (layerColumn_) text_ += "layer,";
    // By place, not by pointer: two equal literals need not be one object.
    for (std::size_t i = 0; i < std::size(BinColumns); ++i) {
        if (i > 0) text_ += ',';
        text_ += BinColumns[i];
    }
    text_ += '\n';
}

void WriteCsv(const Report& report, const ExportSink& write) {
    std::string comments;
    AppendSettingsComments(comments, ExportSettingsOf(report));
    CsvTable table(false, comments);
    std::string& text = table.Text();
    text.reserve(ExportPieceBytes + 4096);
    const double gain = CoherentGain(report.Totals.Window, report.Totals.FFTsize);
    for (const DataLogLine& line : report.DataLog) {
        table.Row(report, gain, line);
        if (text.size() >= ExportPieceBytes) {
            write(text);
            text.clear();
        }
    }
    write(text);
}

std::string CsvText(const Report& report) {
    std::string text;
    WriteCsv(report, [&text](std::string_view piece) { text += piece; });
    return text;
}

}  // namespace report
