// Tables of numbers by columns as CSV: a header row of the names, then a row per index with every
// number in its shortest round-trip text, so that a reader gets the same doubles back. The
// measurement program's outputs and the view's exports of measurements write them alike.
#pragma once

#include <string>
#include <vector>

namespace report {

/// One named column of values; Decimals is what a readable table shows.
struct NumberColumn {
    std::string Name;
    const std::vector<double>* Values = nullptr;
    int Decimals = 3;
};

/// The rows of columns: the length of the longest.
std::size_t RowsOf(const std::vector<NumberColumn>& columns);

/// The value of column in row; 0 beyond the column's end.
inline double ValueAt(const NumberColumn& column, std::size_t row) {
    return row < column.Values->size() ? (*column.Values)[row] : 0.0;
}

/// Appends value's shortest round-trip text (std::to_chars), "-inf" or "inf" for infinities and
/// nothing for a missing value (NaN).
void AppendCsvNumber(std::string& text, double value);

/// Appends a header line of the names and one line per row; a column shorter than the others
/// reads 0 in the rows beyond its end.
void AppendCsvColumns(std::string& text, const std::vector<NumberColumn>& columns);

}  // namespace report
