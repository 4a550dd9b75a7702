// Reduces a series of millions of bins to what each pixel column of the picture shows: the
// first, lowest, highest and last value of the bins in the column. Drawn as a line through those
// four, a column looks as the line through all its bins would, and the drawing's cost no longer
// depends on the number of bins.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "plot/axis.h"
#include "plot/report.h"

namespace plot {

/// What one pixel column holds of a series.
struct EnvelopeColumn {
    /// 0 for the column at the axis's PixelLow.
    int Column = 0;
    double First = 0;
    double Low = 0;
    double High = 0;
    double Last = 0;
    /// The column's first bin is the bin after the last one of the column before it, so that
    /// the line runs on between them.
    bool Joined = false;
};

/// The first bin of each of columns pixel columns of the frequency axis, and one more entry
/// after the last: column c holds the bins b with Starts[c] <= b < Starts[c + 1].
std::vector<int64_t> ColumnStarts(const Axis& frequency, double binWidth, int columns);

/// The columns that hold at least one line for which pick gives a number (NaN leaves a line
/// out, and breaks the line there); lines are in increasing bin order, as the report has them.
template <class Pick>
std::vector<EnvelopeColumn> Envelope(const std::vector<DataLogLine>& lines,
                                     const std::vector<int64_t>& starts, Pick pick) {
    std::vector<EnvelopeColumn> columns;
    if (starts.size() < 2) return columns;
    auto line = std::lower_bound(lines.begin(), lines.end(), starts.front(),
                                 [](const DataLogLine& l, int64_t bin) { return l.Bin < bin; });
    int64_t previousBin = -2;  // the last bin taken; -2 after a gap
    for (std::size_t c = 0; c + 1 < starts.size(); ++c) {
        const int64_t end = starts[c + 1];
        EnvelopeColumn column;
        bool any = false;
        for (; line != lines.end() && line->Bin < end; ++line) {
            const double value = pick(*line);
            if (std::isnan(value)) {
                previousBin = -2;
                continue;
            }
            if (!any) {
                column = {static_cast<int>(c),         value, value, value, value,
                          line->Bin == previousBin + 1};
                any = true;
            } else {
                column.Low = std::min(column.Low, value);
                column.High = std::max(column.High, value);
                column.Last = value;
            }
            previousBin = line->Bin;
        }
        if (any) columns.push_back(column);
    }
    return columns;
}

}  // namespace plot
