#include "report/csv_table.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "base/ordered_pieces.h"
#include "base/processors.h"
#include "report/export_settings.h"
#include "report/report_reader.h"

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
    : text_(comments), layerColumn_(layerColumn) {
    if (layerColumn_) text_ += "layer,";
    // By place, not by pointer: two equal literals need not be one object.
    for (std::size_t i = 0; i < std::size(BinColumns); ++i) {
        if (i > 0) text_ += ',';
        text_ += BinColumns[i];
    }
    text_ += '\n';
}

std::size_t ExportHelpers() {
    return std::min<std::size_t>(base::UsableProcessors(), ReaderThreads) - 1;
}

void WriteCsv(const Report& report, const ExportSink& write) {
    std::string comments;
    AppendSettingsComments(comments, ExportSettingsOf(report));
    CsvTable table(false, comments);
    write(table.Text());
    const double gain = CoherentGain(report.Totals.Window, report.Totals.FFTsize);
    const std::vector<DataLogLine>& lines = report.DataLog;
    base::FormatInOrder(
        (lines.size() + ExportPieceLines - 1) / ExportPieceLines, ExportHelpers(),
        [&](std::size_t piece, std::string& text) {
            TextCursor cursor(text);
            const std::size_t end = std::min(lines.size(), (piece + 1) * ExportPieceLines);
            for (std::size_t k = piece * ExportPieceLines; k < end; ++k) {
                cursor.Advance(WriteCsvRow(cursor.Room(CsvRowChars), report, gain, lines[k]));
            }
        },
        [&write](const std::string& text) { write(text); });
}

std::string CsvText(const Report& report) {
    std::string text;
    WriteCsv(report, [&text](std::string_view piece) { text += piece; });
    return text;
}

}  // namespace report
