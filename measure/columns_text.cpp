#include "measure/columns_text.h"

#include <algorithm>

#include "measure/number_text.h"

namespace measure {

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
    const std::size_t rows = report::RowsOf(columns);
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0) text += "  ";
            AppendFixed(text, report::ValueAt(columns[c], row), columns[c].Decimals, widths[c]);
        }
        text += '\n';
    }
}

}  // namespace measure
