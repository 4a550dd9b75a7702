// Reports as lists of lines, for the tests that compare them. Header only, so that the support
// library itself does not depend on the analysis: a test that includes it links the analysis.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/spectrum.h"

namespace fixture {

/// The lines a LineSink was given, in order, each without its line end.
using Lines = std::vector<std::string>;

/// The lines of text, each without its line end; a final line end starts no empty line.
inline Lines SplitLines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// A LineSink that appends each line to lines.
inline LineSink AppendTo(Lines& lines) {
    return [&lines](std::string_view line) { lines.emplace_back(line); };
}

/// The lines of the report of block, as WriteSpectrumReport writes them.
inline Lines ReportLines(const AnalysisSettings& settings, const SpectrumBlock& block,
                         ReportVariant variant, std::string_view headerText = {},
                         std::string_view decimalSeparator = ".") {
    Lines lines;
    WriteSpectrumReport(settings, block, variant, AppendTo(lines), headerText, decimalSeparator);
    return lines;
}

}  // namespace fixture
