// A transformed block whose every bin is strong in both channels: the worst case of the report,
// one data-log line per bin.
#pragma once

#include <cstdint>
#include <numbers>
#include <random>

#include "analysis/spectrum.h"

/// Fills the magnitude and phase halves of block's sample buffers with random values that
/// print as amplitudes between 0.001 and 100, reproducibly for a seed.
inline void FillStrongBins(SpectrumBlock& block, ReportVariant variant, uint64_t seed) {
    const double scale = AmplitudeScale(block.BinCount, variant);
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> amplitude(0.001, 100),
        phase(-std::numbers::pi, std::numbers::pi);
    for (int32_t k = 0; k < block.BinCount; ++k) {
        block.Channel1[k] = amplitude(random) * scale;
        block.Channel2[k] = amplitude(random) * scale;
        block.Channel1[block.BinCount + k] = phase(random);
        block.Channel2[block.BinCount + k] = phase(random);
    }
}
