#include "view/mid_side.h"

#include <complex>
#include <cstddef>

namespace view {

void ToMidSide(SpectrumBlock& block) {
    if (!block.Channel1 || !block.Channel2) return;
    // Magnitudes in slots 0 .. BinCount - 1, phases in radians in the BinCount slots after.
    const auto bins = static_cast<std::size_t>(block.BinCount);
    double* first = block.Channel1.get();
    double* second = block.Channel2.get();
    for (std::size_t k = 0; k < bins; ++k) {
        const std::complex<double> left = std::polar(first[k], first[bins + k]);
        const std::complex<double> right = std::polar(second[k], second[bins + k]);
        const std::complex<double> mid = (left + right) / 2.0;
        const std::complex<double> side = (left - right) / 2.0;
        first[k] = std::abs(mid);
        first[bins + k] = std::arg(mid);
        second[k] = std::abs(side);
        second[bins + k] = std::arg(side);
    }
}

}  // namespace view
