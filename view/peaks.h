// The strongest local maxima of a channel's spectrum, with their place and level estimated
// between bins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "view/layer.h"

namespace view {

struct Peak {
    int64_t Bin = 0;
    /// Interpolated over the peak bin and its neighbours.
    double Frequency = 0;
    double Level = 0;
    /// The printed amplitude of the peak bin.
    double Amplitude = 0;
};

/// Up to count local maxima of channel (1 or 2) at or above minLevel dBFS, strongest first. A bin
/// is a local maximum when it is stronger than the bin below and at least as strong as the bin
/// above; a bin the report has no line for counts as at the data log's threshold.
std::vector<Peak> FindPeaks(const Layer& layer, int channel, std::size_t count, double minLevel);

}  // namespace view
