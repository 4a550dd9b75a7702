#include "render/envelope.h"

#include <limits>

namespace render {

std::vector<int64_t> ColumnStarts(const Axis& frequency, double binWidth, int columns) {
    std::vector<int64_t> starts;
    if (!(binWidth > 0) || columns < 1) return starts;
    starts.reserve(static_cast<std::size_t>(columns) + 1);
    const double step = frequency.PixelHigh() > frequency.PixelLow() ? 1 : -1;
    constexpr double MaxBin = static_cast<double>(std::numeric_limits<int32_t>::max()) + 1;
    int64_t previous = 0;
    for (int c = 0; c <= columns; ++c) {
        const double edge = frequency.FromPixel(frequency.PixelLow() + step * c) / binWidth;
        // The slack keeps a bin that lies on an edge, such as the first bin at a logarithmic
        // axis's low end, in the column it starts.
        double bin = std::ceil(edge - 1e-9);
        bin = std::clamp(std::isnan(bin) ? 0.0 : bin, 0.0, MaxBin);
        previous = std::max(previous, static_cast<int64_t>(bin));
        starts.push_back(previous);
    }
    return starts;
}

}  // namespace render
