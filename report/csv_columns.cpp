#include "report/csv_columns.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace report {

std::size_t RowsOf(const std::vector<NumberColumn>& columns) {
    std::size_t rows = 0;
    for (const auto& column : columns) rows = std::max(rows, column.Values->size());
    return rows;
}

void AppendCsvNumber(std::string& text, double value) {
    if (std::isnan(value)) return;
    if (std::isinf(value)) {
        text += value < 0 ? "-inf" : "inf";
        return;
    }
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    text.append(buffer, end);
}

void AppendCsvColumns(std::string& text, const std::vector<NumberColumn>& columns) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) text += ',';
        text += columns[c].Name;
    }
    text += '\n';
    const std::size_t rows = RowsOf(columns);
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0) text += ',';
            AppendCsvNumber(text, ValueAt(columns[c], row));
        }
        text += '\n';
    }
}

}  // namespace report
