#include "view/level_percentile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "report/levels.h"

namespace view {

namespace {

// A histogram in tenths of a dB over every level a printed amplitude can have and more.
constexpr double Lowest = -500;
constexpr double Highest = 200;
constexpr double Step = 0.1;
// The values a long spectrum is sampled to: more would move the percentile by nothing seen.
constexpr std::size_t SampledValues = std::size_t{1} << 19;

}  // namespace

double LevelPercentile(std::span<const float> first, std::span<const float> second, double gain,
                       double fraction) {
    const auto slots = static_cast<std::size_t>((Highest - Lowest) / Step) + 1;
    std::vector<uint64_t> counts(slots);
    uint64_t total = 0;
    const std::size_t stride =
        std::max<std::size_t>(1, (first.size() + second.size()) / SampledValues);
    for (const std::span<const float> values : {first, second}) {
        for (std::size_t i = 0; i < values.size(); i += stride) {
            const double level = report::LevelDbfs(values[i], gain);
            if (!std::isfinite(level)) continue;
            const double slot = std::clamp((level - Lowest) / Step, 0.0, double(slots - 1));
            ++counts[static_cast<std::size_t>(slot)];
            ++total;
        }
    }
    if (total == 0) return -std::numeric_limits<double>::infinity();
    const auto wanted =
        static_cast<uint64_t>(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(total - 1));
    uint64_t seen = 0;
    for (std::size_t slot = 0; slot < slots; ++slot) {
        seen += counts[slot];
        if (seen > wanted) return Lowest + static_cast<double>(slot) * Step;
    }
    return Highest;
}

}  // namespace view
