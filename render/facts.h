// What the picture of reports needs of each report beyond its lines (levels, peaks, largest
// sums, values that are not finite), and the axes that follow from them and the options.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <QRectF>

#include "render/axis.h"
#include "render/picture_options.h"
#include "report/levels.h"
#include "report/report.h"

namespace render {

/// The span below the strongest peak that counts as content when the frequency range follows
/// from the data.
inline constexpr double ContentSpan = 60;

/// What the picture needs of one report beyond its lines.
struct Facts {
    const report::Report* Data = nullptr;
    const std::string* Name = nullptr;
    /// The window's coherent gain, divided out of every level; 1 when it cannot be divided.
    double Gain = 1;
    /// The level of the data-log threshold: bins without a line are at most this strong.
    double Floor = 0;
    /// The usable bin width, 0 when the report gives none (no lines, a rate not finite).
    double BinWidth = 0;
    double Peak1 = -std::numeric_limits<double>::infinity();
    double Peak2 = -std::numeric_limits<double>::infinity();
    std::optional<report::PeakEstimate> Between1, Between2;
    /// The finite levels of the data log: lowest above the floor and highest.
    double Lowest = std::numeric_limits<double>::infinity();
    double Highest = -std::numeric_limits<double>::infinity();
    double LargestSum = 0;
    /// Values that are not finite, or too large for any axis, anywhere in the report.
    int64_t NotFinite = 0;

    double Level(double amplitude) const { return report::LevelDbfs(amplitude, Gain); }
    double Stronger() const { return std::max(Peak1, Peak2); }
};

/// The facts of report, named name; both must outlive them.
Facts FactsOf(const report::Report& report, const std::string& name);
/// The facts of each report, in order.
std::vector<Facts> FactsOf(const std::vector<LabelledReport>& reports);

/// The highest frequency of a bin within ContentSpan dB of the strongest peak of all reports.
double ContentEnd(const std::vector<Facts>& facts);

/// The frequency range that the data and the options ask for, from pixel left to right.
Axis FrequencyAxis(const std::vector<Facts>& facts, const PlotOptions& options, double left,
                   double right);

/// The level range in dBFS up area: from the data (no lower than the lowest threshold, not too
/// deep below the highest level), or as the options ask.
Axis LevelAxis(const std::vector<Facts>& facts, const PlotOptions& options, const QRectF& area);

}  // namespace render
