// Numbers as the outputs write them: the shortest text that reads back as the same double.
#pragma once

#include <string>

#include "report/csv_columns.h"

namespace measure {

/// Appends value's shortest round-trip text (std::to_chars), "-inf" or "inf" for infinities and
/// nothing for a missing value (NaN): CSV's form.
using report::AppendCsvNumber;

/// As AppendCsvNumber, with null for every value that is not finite: JSON's form.
void AppendJsonNumber(std::string& text, double value);

/// Appends text as a JSON string, quoted and escaped.
void AppendJsonString(std::string& text, const std::string& value);

/// Appends value with decimals places after the point for tables, "-inf" and "-" as in CSV.
void AppendFixed(std::string& text, double value, int decimals, int width);

/// Appends text as one CSV field, quoted when it holds a comma, quote or line break.
void AppendCsvText(std::string& text, const std::string& value);

}  // namespace measure
