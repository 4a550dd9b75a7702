#include "view/difference.h"

#include <cmath>
#include <limits>
#include <utility>

#include "report/levels.h"

namespace view {

namespace {

float Difference(double b, double a) {
    const double d = b - a;
    return std::isfinite(d) ? static_cast<float>(d) : std::numeric_limits<float>::quiet_NaN();
}

}  // namespace

DifferenceTrace::DifferenceTrace(std::vector<float> first, std::vector<float> second)
    : first_(std::move(first)), second_(std::move(second)) {
    for (const std::vector<float>* series : {&first_, &second_}) {
        for (const float value : *series) {
            if (std::isfinite(value)) largest_ = std::max(largest_, std::fabs(double{value}));
        }
    }
    firstPyramid_ = MinMaxPyramid(first_);
    secondPyramid_ = MinMaxPyramid(second_);
}

DifferenceTrace& DifferenceTrace::operator=(DifferenceTrace&& other) noexcept {
    // The pyramids point at their series: they are made anew over the moved ones.
    first_ = std::move(other.first_);
    second_ = std::move(other.second_);
    largest_ = other.largest_;
    firstPyramid_ = MinMaxPyramid(first_);
    secondPyramid_ = MinMaxPyramid(second_);
    return *this;
}

DifferenceTrace DifferenceTrace::OfChannels(const Layer& b) {
    std::vector<float> values(b.LineCount());
    for (std::size_t line = 0; line < values.size(); ++line) {
        values[line] = Difference(report::LevelDbfs(b.Amplitude(2, line), b.Gain()),
                                  report::LevelDbfs(b.Amplitude(1, line), b.Gain()));
    }
    return DifferenceTrace(std::move(values), {});
}

DifferenceTrace DifferenceTrace::OfLayers(const Layer& b, const Layer& a) {
    std::vector<float> first(b.LineCount()), second(b.LineCount());
    for (std::size_t line = 0; line < first.size(); ++line) {
        const double frequency = b.FrequencyOf(static_cast<double>(b.BinOfLine(line)));
        const int64_t other = a.LineOf(a.NearestBin(frequency));
        for (int channel = 1; channel <= 2; ++channel) {
            const double level = report::LevelDbfs(b.Amplitude(channel, line), b.Gain());
            const double reference =
                other < 0 ? std::nan("")
                          : report::LevelDbfs(a.Amplitude(channel, static_cast<std::size_t>(other)),
                                              a.Gain());
            (channel == 1 ? first : second)[line] = Difference(level, reference);
        }
    }
    return DifferenceTrace(std::move(first), std::move(second));
}

}  // namespace view
