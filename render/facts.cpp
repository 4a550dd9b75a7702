#include "render/facts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/layout.h"
#include "report/levels.h"

namespace render {

namespace {

// The deepest level span shown below the highest peak.
constexpr double DeepestSpan = 200;

/// The largest value an axis takes: sums beyond it are drawn at the panel's edge.
constexpr double LargestOnAxis = 1e300;

}  // namespace

Facts FactsOf(const report::Report& report, const std::string& name) {
    Facts facts;
    facts.Data = &report;
    facts.Name = &name;
    const double gain = report::CoherentGain(report.Totals.Window, report.Totals.FFTsize);
    facts.Gain = gain > 0 ? gain : 1;
    facts.Floor = facts.Level(report::DataLogThreshold);
    const double binWidth = report.BinWidth();
    facts.BinWidth = std::isfinite(binWidth) && binWidth > 0 ? binWidth : 0;
    const report::Summary& totals = report.Totals;
    auto peak = [&](double amplitude) {
        if (!std::isfinite(amplitude)) {
            ++facts.NotFinite;
            return -std::numeric_limits<double>::infinity();
        }
        return amplitude > 0 ? facts.Level(amplitude) : -std::numeric_limits<double>::infinity();
    };
    facts.Peak1 = peak(totals.Amax1);
    facts.Peak2 = peak(totals.Amax2);
    for (double value : {totals.Fmax1, totals.Fmax2, totals.Const1, totals.Const2, totals.Sum1,
                         totals.Sum2, totals.PW}) {
        if (!std::isfinite(value)) ++facts.NotFinite;
    }
    double smallest = std::numeric_limits<double>::infinity();
    double largest = 0;
    for (const report::DataLogLine& line : report.DataLog) {
        for (double a :
             {static_cast<double>(line.Amplitude1), static_cast<double>(line.Amplitude2)}) {
            if (!std::isfinite(a)) {
                ++facts.NotFinite;
                continue;
            }
            if (a > report::DataLogThreshold) smallest = std::min(smallest, a);
            largest = std::max(largest, a);
        }
        if (!std::isfinite(line.PhaseDifference)) ++facts.NotFinite;
    }
    if (largest > 0) facts.Highest = facts.Level(largest);
    if (std::isfinite(smallest)) facts.Lowest = facts.Level(smallest);
    for (const report::RangeLine& range : report.Ranges) {
        for (double sum : {range.Sum1, range.Sum2}) {
            if (std::isfinite(sum) && std::fabs(sum) <= LargestOnAxis) {
                facts.LargestSum = std::max(facts.LargestSum, sum);
            } else {
                ++facts.NotFinite;
            }
        }
    }
    if (facts.BinWidth > 0 && std::isfinite(totals.Fmax1) && std::isfinite(totals.Fmax2)) {
        facts.Between1 = report::ChannelPeak(report, 1);
        facts.Between2 = report::ChannelPeak(report, 2);
    }
    return facts;
}

std::vector<Facts> FactsOf(const std::vector<LabelledReport>& reports) {
    std::vector<Facts> facts;
    facts.reserve(reports.size());
    for (const LabelledReport& report : reports) facts.push_back(FactsOf(report.Data, report.Name));
    return facts;
}

/// The highest frequency of a bin within ContentSpan dB of the strongest peak of all reports.
double ContentEnd(const std::vector<Facts>& facts) {
    double strongest = -std::numeric_limits<double>::infinity();
    for (const Facts& f : facts) strongest = std::max(strongest, f.Stronger());
    double end = 0;
    if (!std::isfinite(strongest)) return end;
    for (const Facts& f : facts) {
        if (!(f.BinWidth > 0)) continue;
        // Compared as amplitudes, which spares a logarithm per line.
        const double least = 100 * f.Gain * std::pow(10.0, (strongest - ContentSpan) / 20);
        const auto& lines = f.Data->DataLog;
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            if (line->Amplitude1 >= least || line->Amplitude2 >= least) {
                end = std::max(end, line->Bin * f.BinWidth);
                break;
            }
        }
    }
    return end;
}

/// The frequency range that the data and the options ask for, and whether it stops short of
/// the content's end.
Axis FrequencyAxis(const std::vector<Facts>& facts, const PlotOptions& options, double left,
                   double right) {
    double finest = std::numeric_limits<double>::infinity();
    double nyquist = 0;
    for (const Facts& f : facts) {
        if (!(f.BinWidth > 0)) continue;
        finest = std::min(finest, f.BinWidth);
        const double rate = f.Data->Samplerate;
        if (std::isfinite(rate)) nyquist = std::max(nyquist, rate / 2);
    }
    if (!(nyquist > 0) || !std::isfinite(finest)) {
        return Axis(AxisScale::Linear, options.FrequencyMin.value_or(0),
                    options.FrequencyMax.value_or(1), left, right);
    }
    const AxisScale scale = options.LogFrequency ? AxisScale::Logarithmic : AxisScale::Linear;
    double low = options.LogFrequency ? finest : 0;
    double high = nyquist;
    if (options.CropToContent && !options.LogFrequency && !options.FrequencyMax) {
        // Tones at a few hundred hertz of a 48 kHz file would fill the left 3 % of the width,
        // so on demand the axis ends a little after the last bin within ContentSpan dB of the
        // strongest peak, on a whole step, unless that is most of the range anyway.
        const double end = ContentEnd(facts) * 1.1;
        const double step = NiceStep(end, FrequencySteps);
        const double cut = std::max(std::ceil(end / step) * step, 10 * finest);
        if (cut < 0.7 * nyquist) high = cut;
    }
    if (options.FrequencyMin && std::isfinite(*options.FrequencyMin) &&
        (!options.LogFrequency || *options.FrequencyMin > 0)) {
        low = *options.FrequencyMin;
    }
    if (options.FrequencyMax && std::isfinite(*options.FrequencyMax)) high = *options.FrequencyMax;
    if (!(high > low)) high = low + (options.LogFrequency ? low : 1);
    return Axis(scale, low, high, left, right);
}

/// The level range in dBFS: from the data (no lower than the lowest threshold, no more than
/// DeepestSpan below the highest level), or as the options ask.
Axis LevelAxis(const std::vector<Facts>& facts, const PlotOptions& options, const QRectF& area) {
    double highest = -std::numeric_limits<double>::infinity();
    double lowest = std::numeric_limits<double>::infinity();
    double floor = std::numeric_limits<double>::infinity();
    for (const Facts& f : facts) {
        highest = std::max({highest, f.Highest, f.Stronger()});
        lowest = std::min(lowest, f.Lowest);
        floor = std::min(floor, f.Floor);
    }
    if (!std::isfinite(highest)) highest = 0;
    if (!std::isfinite(floor)) floor = highest - 120;
    double top = highest;
    double bottom = std::isfinite(lowest) ? std::max(lowest, floor) : std::min(floor, top - 20);
    bottom = std::max(bottom, top - DeepestSpan);
    // Room above the highest peak for its ring, and below the floor for the band that marks
    // bins under the threshold.
    const double span = std::max(top - bottom, 1.0);
    top += 0.06 * span;
    bottom -= 0.07 * span;
    const auto chosen = [](const std::optional<double>& value) {
        return value && std::isfinite(*value);
    };
    if (chosen(options.LevelMin)) bottom = *options.LevelMin;
    if (chosen(options.LevelMax)) top = *options.LevelMax;
    if (chosen(options.LevelMin) || chosen(options.LevelMax)) {
        return Axis(AxisScale::Linear, bottom, top, area.bottom(), area.top());
    }
    return Axis::Nice(AxisScale::Linear, bottom, top, area.bottom(), area.top(), LevelSteps);
}

}  // namespace render
