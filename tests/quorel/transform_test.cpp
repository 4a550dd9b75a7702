#include "quorel/quorel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "quorel/quorel.hpp"

namespace {

constexpr double kCanary = -12345.678;

std::vector<double> Signal(int32_t n) {
    std::vector<double> samples(n);
    for (int32_t j = 0; j < n; ++j) samples[j] = std::sin(0.7 * j + 0.3) + 0.25 * std::cos(3.1 * j);
    return samples;
}

// The forward DFT, term by term, in long double.
std::complex<long double> Dft(const std::vector<double>& x, int32_t k) {
    const auto n = static_cast<long double>(x.size());
    std::complex<long double> sum;
    for (std::size_t j = 0; j < x.size(); ++j) {
        sum += static_cast<long double>(x[j]) *
               std::polar(1.0L, -2 * std::numbers::pi_v<long double> * j * k / n);
    }
    return sum;
}

// Transforms samples into (n+1)/2 bins followed by canaries, which must survive.
std::vector<QuorelComplex> Transform(QuorelFFT fft, const std::vector<double>& samples) {
    const std::size_t bins = (samples.size() + 1) / 2;
    std::vector<QuorelComplex> out(bins + 4, QuorelComplex{kCanary, kCanary});
    const std::vector<double> original = samples;
    EXPECT_EQ(FFT_TransformRealToComplex(fft, samples.data(), out.data()), 0);
    EXPECT_EQ(samples, original) << "input changed";
    for (std::size_t i = bins; i < out.size(); ++i) {
        EXPECT_EQ(out[i].re, kCanary) << "written past the last bin at " << i;
        EXPECT_EQ(out[i].im, kCanary) << "written past the last bin at " << i;
    }
    out.resize(bins);
    return out;
}

std::vector<QuorelComplex> Transform(const std::vector<double>& samples) {
    quorel::Transform fft(FFT_start(static_cast<int32_t>(samples.size())));
    EXPECT_TRUE(fft);
    return Transform(fft.get(), samples);
}

class TransformSize : public testing::TestWithParam<int32_t> {};

TEST_P(TransformSize, MatchesTheForwardDftUpToTheLastCallerBin) {
    const int32_t n = GetParam();
    const auto samples = Signal(n);
    const auto bins = Transform(samples);
    ASSERT_EQ(bins.size(), static_cast<std::size_t>((n + 1) / 2));
    for (int32_t k = 0; k < static_cast<int32_t>(bins.size()); ++k) {
        SCOPED_TRACE(k);
        const auto expected = Dft(samples, k);
        EXPECT_NEAR(bins[k].re, static_cast<double>(expected.real()), 1e-9 * n);
        EXPECT_NEAR(bins[k].im, static_cast<double>(expected.imag()), 1e-9 * n);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TransformSize, testing::Values(1, 2, 3, 4, 7, 63, 64, 100, 1001),
                         [](const auto& info) { return "N" + std::to_string(info.param); });

TEST(Transform, FullScaleSineOnABinGivesHalfTheSizeThereAndNothingElsewhere) {
    for (int32_t n : {64, 65, 4096}) {
        SCOPED_TRACE(n);
        constexpr int k = 5;
        std::vector<double> samples(n);
        for (int32_t j = 0; j < n; ++j) samples[j] = std::sin(2 * std::numbers::pi * k * j / n);
        const auto bins = Transform(samples);
        for (int32_t bin = 0; bin < static_cast<int32_t>(bins.size()); ++bin) {
            const double magnitude = std::hypot(bins[bin].re, bins[bin].im);
            ASSERT_NEAR(magnitude, bin == k ? n / 2.0 : 0.0, 1e-9 * n) << "bin " << bin;
        }
    }
}

TEST(Transform, ConstantGivesSizeTimesItAtBinZero) {
    const std::vector<double> samples(256, 0.375);
    const auto bins = Transform(samples);
    EXPECT_NEAR(bins[0].re, 256 * 0.375, 1e-12);
    EXPECT_NEAR(bins[0].im, 0.0, 1e-12);
    for (std::size_t k = 1; k < bins.size(); ++k) ASSERT_NEAR(std::abs(bins[k].re), 0, 1e-12);
}

class TransformUnaligned : public testing::TestWithParam<int32_t> {};

TEST_P(TransformUnaligned, GivesTheSameResultOnOneHandle) {
    const int32_t n = GetParam();
    const auto samples = Signal(n);
    quorel::Transform fft(FFT_start(n));
    ASSERT_TRUE(fft);
    const auto aligned = Transform(fft.get(), samples);

    // Eight bytes off the sixteen-byte alignment of the allocator, for input and output. A
    // plan made for aligned arrays faults or misreads here; the results may differ in the
    // last bits, since the unaligned plan takes other code paths.
    std::vector<double> input(n + 1);
    std::memcpy(input.data() + 1, samples.data(), n * sizeof(double));
    std::vector<QuorelComplex> output(n / 2 + 2);
    auto* shifted = reinterpret_cast<QuorelComplex*>(reinterpret_cast<char*>(output.data()) + 8);
    for (int round = 0; round < 2; ++round) {  // alternating, so both plans are used twice
        SCOPED_TRACE(round);
        ASSERT_EQ(FFT_TransformRealToComplex(fft.get(), input.data() + 1, shifted), 0);
        for (int32_t k = 0; k < n / 2; ++k) {
            ASSERT_NEAR(shifted[k].re, aligned[k].re, 1e-12 * n) << "bin " << k;
            ASSERT_NEAR(shifted[k].im, aligned[k].im, 1e-12 * n) << "bin " << k;
        }
        EXPECT_EQ(Transform(fft.get(), samples)[3].re, aligned[3].re);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TransformUnaligned, testing::Values(32, 1000, 4096),
                         [](const auto& info) { return "N" + std::to_string(info.param); });

TEST(Transform, SizesBelowOneAndClosedHandlesAreRefused) {
    EXPECT_EQ(FFT_start(0), 0u);
    EXPECT_EQ(FFT_start(-8), 0u);

    const QuorelFFT stopped = FFT_start(8);
    ASSERT_NE(stopped, 0u);
    ASSERT_EQ(FFT_stop(stopped), 0);
    quorel::Transform open(FFT_start(8));
    ASSERT_TRUE(open);

    double in[8] = {};
    QuorelComplex out[4] = {};
    for (QuorelFFT handle : {0u, stopped, 0xFFFFFFF0u}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(FFT_TransformRealToComplex(handle, in, out), -1);
        EXPECT_EQ(FFT_stop(handle), -1);
    }
    EXPECT_EQ(FFT_TransformRealToComplex(open.get(), nullptr, out), -1);
    EXPECT_EQ(FFT_TransformRealToComplex(open.get(), in, nullptr), -1);
    EXPECT_EQ(FFT_TransformRealToComplex(open.get(), in, out), 0);
}

}  // namespace
