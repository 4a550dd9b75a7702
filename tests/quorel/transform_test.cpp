#include "quorel/quorel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "quorel/quorel.hpp"

namespace {

std::vector<QuorelComplex> Transform(const std::vector<double>& samples) {
    const auto n = static_cast<int32_t>(samples.size());
    quorel::Transform fft(FFT_start(n));
    EXPECT_TRUE(fft);
    std::vector<QuorelComplex> bins((n + 1) / 2);
    EXPECT_EQ(FFT_TransformRealToComplex(fft.get(), samples.data(), bins.data()), 0);
    return bins;
}

TEST(Transform, FullScaleSineOnABinGivesHalfTheSizeThereAndNothingElsewhere) {
    constexpr int n = 64, k = 5;
    std::vector<double> samples(n);
    for (int j = 0; j < n; ++j) samples[j] = std::sin(2 * std::numbers::pi * k * j / n);
    const auto bins = Transform(samples);
    for (int bin = 0; bin < n / 2; ++bin) {
        SCOPED_TRACE(bin);
        EXPECT_NEAR(std::hypot(bins[bin].re, bins[bin].im), bin == k ? n / 2.0 : 0.0, 1e-9);
    }
}

}  // namespace
