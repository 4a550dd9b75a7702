// The one CSV dialect of the toolkit's exports: a comment block of "# " lines with the settings
// (report/export_settings.h), a header row, then a row per data-log line with
// the bin's columns as the plot program's data export writes them (report/export_numbers.h),
// after a "layer" column when the rows come from the layers of a view. Fields are quoted as
// RFC 4180 asks, lines end in a line feed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "report/export_numbers.h"
#include "report/report.h"

namespace report {

/// The bytes an export gathers before it writes them: rows go out as they are formatted, and
/// the text never holds more than about this much.
inline constexpr std::size_t ExportPieceBytes = std::size_t{1} << 20;

/// The data-log lines of a piece that an export formats on one thread, between 0.8 and 2 MB of
/// text; a few pieces per thread are held at once.
inline constexpr std::size_t ExportPieceLines = 8192;

/// The threads that format an export's pieces beside the caller's, which writes them.
std::size_t ExportHelpers();

/// Takes each piece of an export's text as it is ready.
using ExportSink = std::function<void(std::string_view)>;

/// text as a CSV field: as it is, or between quotes with its quotes doubled when it holds a
/// comma, a quote, a carriage return or a line feed.
std::string CsvField(std::string_view text);

/// Writes the row of line of report, whose window has coherent gain gain, without a layer
/// column, at at (room for CsvRowChars bytes), and gives its end.
inline char* WriteCsvRow(char* at, const Report& report, double gain, const DataLogLine& line) {
    at = WriteBin(at, report, gain, line, false, [](std::size_t i, char* to) {
        if (i > 0) *to++ = ',';
        return to;
    });
    *at++ = '\n';
    return at;
}

/// The most bytes that WriteCsvRow writes.
inline constexpr std::size_t CsvRowChars = BinChars + 1;

/// A CSV text in the making, row by row; the text may be taken in pieces as it grows.
class CsvTable {
  public:
    /// Starts with comments, "# " lines each ending in a line feed, then the header row;
    /// layerColumn puts a "layer" column first.
    explicit CsvTable(bool layerColumn, std::string_view comments = {});
    CsvTable(const CsvTable&) = delete;
    CsvTable& operator=(const CsvTable&) = delete;

    /// One row of line of report, whose window has coherent gain gain; layerField (a CsvField)
    /// goes first when the table has a layer column.
    void Row(const Report& report, double gain, const DataLogLine& line,
             std::string_view layerField = {}) {
        if (layerColumn_) {
            text_ += layerField;
            text_ += ',';
        }
        char row[CsvRowChars];
        text_.append(row, WriteCsvRow(row, report, gain, line));
    }

    /// The text not yet taken; a writer may take it and clear it.
    std::string& Text() { return text_; }

  private:
    std::string text_;
    bool layerColumn_;
};

/// The CSV text of every data-log line of report, without a layer column, after the comment
/// block of its settings, given to write in pieces of ExportPieceLines rows, formatted on
/// ExportHelpers threads beside the caller's and written in order as they are ready.
void WriteCsv(const Report& report, const ExportSink& write);

/// The whole text that WriteCsv writes.
std::string CsvText(const Report& report);

}  // namespace report
