// Tables of numbers by columns, written as CSV, as JSON arrays or as a readable table.
#pragma once

#include <string>
#include <vector>

#include "report/csv_columns.h"

namespace measure {

/// One named column of values; Decimals is what a readable table shows.
using Column = report::NumberColumn;

/// Appends a header line of the names and one line per row, numbers in shortest round trip.
using report::AppendCsvColumns;

/// Appends ", \"name\": [...]" for every column.
void AppendJsonColumns(std::string& text, const std::vector<Column>& columns);

/// Appends the columns right-aligned under their names, with fixed decimals.
void AppendTableColumns(std::string& text, const std::vector<Column>& columns);

}  // namespace measure
