#include "view/range_sum_bars.h"

#include <cstdint>

namespace view {

std::vector<SumBar> RangeSumBars(const Layer& layer) {
    std::vector<SumBar> bars;
    const double binWidth = layer.BinWidth();
    if (!(binWidth > 0)) return bars;
    int64_t previous = 0;
    for (const report::RangeLine& range : layer.Summary().Ranges) {
        const double low = binWidth * (static_cast<double>(previous) + 0.5);
        const double high = binWidth * (static_cast<double>(range.Bin) + 0.5);
        const double middle = (low + high) / 2;
        previous = range.Bin;
        bars.push_back({1, low, middle, range.Sum1});
        bars.push_back({2, middle, high, range.Sum2});
    }
    return bars;
}

}  // namespace view
