// The numbers behind the picture: one report's data-log lines, levels and summary as CSV or
// JSON, for a spreadsheet or a script.
#pragma once

#include <optional>
#include <string>

#include "report/csv_table.h"
#include "report/report.h"

namespace plot {

enum class DataFormat { Csv, Json };

/// The format that path's extension names (.csv or .json, in any case); none for another.
std::optional<DataFormat> DataFormatOf(const std::string& path);

/// Writes the text of report in format to write, in pieces of about report::ExportPieceBytes as
/// its rows are formatted, so that no more than a piece of it is ever held. Numbers are written in
/// C notation whatever the locale: amplitudes with six decimals and phases with five, as the report
/// prints them; levels in dBFS corrected for the window's coherent gain; dFi wrapped to (-180,
/// 180]. name is the report's name in the JSON text. The CSV begins with the settings as "# "
/// comment lines, the JSON carries them as fields of its "settings".
void WriteExport(const report::Report& report, const std::string& name, DataFormat format,
                 const report::ExportSink& write);

/// The whole text that WriteExport writes.
std::string ExportText(const report::Report& report, const std::string& name, DataFormat format);

}  // namespace plot
