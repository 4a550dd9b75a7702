// Reduces a series of millions of bins to what each pixel column of the picture shows: the
// first, lowest, highest and last value of the bins in the column. Drawn as a line through those
// four, a column looks as the line through all its bins would, and the drawing's cost no longer
// depends on the number of bins.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "render/axis.h"
#include "report/report.h"

namespace render {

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

/// The columns that hold at least one value. lines are in increasing bin order, as the report
/// has them; pick gives a line's value, or NaN to leave the line out and break the curve there.
/// absent is the value of the bins from firstBin to endBin - 1 that have no line (the report
/// writes a data-log line only for a bin that is strong in either channel), or NaN to leave
/// such bins out and break the curve at them too.
template <class Pick>
std::vector<EnvelopeColumn> Envelope(const std::vector<report::DataLogLine>& lines,
                                     const std::vector<int64_t>& starts, Pick pick,
                                     double absent = std::nan(""), int64_t firstBin = 1,
                                     int64_t endBin = std::numeric_limits<int64_t>::max()) {
    std::vector<EnvelopeColumn> columns;
    if (starts.size() < 2) return columns;
    const bool fill = !std::isnan(absent);
    auto line =
        std::lower_bound(lines.begin(), lines.end(), std::max(starts.front(), firstBin),
                         [](const report::DataLogLine& l, int64_t bin) { return l.Bin < bin; });
    int64_t previousBin = -2;  // the last bin taken; -2 after a break
    for (std::size_t c = 0; c + 1 < starts.size(); ++c) {
        const int64_t begin = std::max(starts[c], firstBin);
        const int64_t end = std::min(starts[c + 1], endBin);
        EnvelopeColumn column;
        bool any = false;
        // Takes value for the bins from first to last.
        auto take = [&](double value, int64_t first, int64_t last) {
            if (!any) {
                column = {static_cast<int>(c),     value, value, value, value,
                          first == previousBin + 1};
                any = true;
            } else {
                column.Low = std::min(column.Low, value);
                column.High = std::max(column.High, value);
                column.Last = value;
            }
            previousBin = last;
        };
        int64_t next = begin;  // the first bin of the column not yet taken
        for (; line != lines.end() && line->Bin < end; ++line) {
            if (fill && line->Bin > next) take(absent, next, line->Bin - 1);
            next = line->Bin + 1;
            const double value = pick(*line);
            if (std::isnan(value)) {
                previousBin = -2;
                continue;
            }
            take(value, line->Bin, line->Bin);
        }
        if (fill && next < end) take(absent, next, end - 1);
        if (any) columns.push_back(column);
    }
    return columns;
}

}  // namespace render
