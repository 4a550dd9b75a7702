#include "measure/columns_text.h"

#include <algorithm>

#include "measure/number_text.h"

namespace measure {
namespace {

std::size_t Rows(const std::vector<Column>& columns) {
    std::size_t rows = 0;
    for (const auto& column : columns) rows = std::max(rows, column.Values->size());
    return rows;
}

double At(const Column& column, std::size_t row) {
    return row < column.Values->size() ? (*column.Values)[row] : 0.0;
}

}  // namespace

void AppendCsvColumns(std::string& text, const std::vector<Column>& columns) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) text += ',';
        text += columns[c].Name;
    }
    text += '\n';
    const std::size_t rows = Rows(columns);
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0) text += ',';
            AppendCsvNumber(text, At(columns[c], row));
        }
        text += '\n';
    }
}

void AppendJsonColumns(std::string& text, const std::vector<Column>& columns) {
    for (const auto& column : columns) {
        text += ", ";
        AppendJsonString(text, column.Name);
        text += ": [";
        for (std::size_t row = 0; row < column.Values->size(); ++row) {
            if (row > 0) text += ", ";
            AppendJsonNumber(text, (*column.Values)[row]);
        }
        text += "]";
    }
}

void AppendTableColumns(std::string& text, const std::vector<Column>& columns) {
    std::vector<int> widths;
    for (const auto& column : columns) {
        widths.push_back(std::max<int>(static_cast<int>(column.Name.size()), 12));
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) text += "  ";
        text.append(widths[c] - columns[c].Name.size(), ' ');
        text += columns[c].Name;
    }
    text += '\n';
    const std::size_t rows = Rows(columns);
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0) text += "  ";
            AppendFixed(text, At(columns[c], row), columns[c].Decimals, widths[c]);
        }
        text += '\n';
    }
}

}  // namespace measure
