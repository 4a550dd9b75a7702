#include "quorel/quorel.h"

#include <gtest/gtest.h>

#include "tests/support/test_rows.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using fixture::PrintTo;

struct WindowCase {
    const char* Name;
    int32_t (*Apply)(double*, int32_t);
    double End;      // weight at x = 0 and x = n - 1
    double Centre;   // weight at x = (n - 1) / 2 of an odd n
    double Quarter;  // weight at x = (n - 1) / 4
};

class Window : public testing::TestWithParam<WindowCase> {};

std::vector<double> Weights(const WindowCase& c, int32_t n) {
    std::vector<double> samples(n, 1.0);
    EXPECT_EQ(c.Apply(samples.data(), n), 0);
    return samples;
}

TEST_P(Window, HasTheDocumentedEndsCentreAndQuarter) {
    const WindowCase& c = GetParam();
    const auto w = Weights(c, 9);
    EXPECT_NEAR(w[0], c.End, 1e-15);
    EXPECT_NEAR(w[8], c.End, 1e-15);
    EXPECT_NEAR(w[4], c.Centre, 1e-15);
    EXPECT_NEAR(w[2], c.Quarter, 1e-15);
}

TEST_P(Window, IsExactlySymmetricForEvenAndOddSizes) {
    for (int32_t n : {2, 3, 1000, 1001}) {
        SCOPED_TRACE(n);
        const auto w = Weights(GetParam(), n);
        for (int32_t x = 0; x < n; ++x) ASSERT_EQ(w[x], w[n - 1 - x]) << "at " << x;
    }
}

TEST_P(Window, ScalesTheSamplesInPlace) {
    const WindowCase& c = GetParam();
    const auto w = Weights(c, 9);
    std::vector<double> samples{-2, 4, 0.5, 1, -1, 3, 8, 7, 6};
    const auto original = samples;
    EXPECT_EQ(c.Apply(samples.data(), 9), 0);
    for (int x = 0; x < 9; ++x) EXPECT_DOUBLE_EQ(samples[x], original[x] * w[x]) << "at " << x;
}

TEST_P(Window, SingleSampleKeepsItsValueAndBadArgumentsAreRefused) {
    const WindowCase& c = GetParam();
    double one = 0.75;
    EXPECT_EQ(c.Apply(&one, 1), 0);
    EXPECT_EQ(one, 0.75);
    EXPECT_EQ(c.Apply(&one, 0), -1);
    EXPECT_EQ(c.Apply(&one, -3), -1);
    EXPECT_EQ(c.Apply(nullptr, 4), -1);
    EXPECT_EQ(one, 0.75);
}

// Quarter weights at x / M = 1/4: cos(pi / 2) = 0, |2x/M - 1| = 1/2.
INSTANTIATE_TEST_SUITE_P(Windows, Window,
                         testing::Values(WindowCase{"Hamming", WinHamming, 0.08, 1.0, 0.54},
                                         WindowCase{"Hanning", WinHanning, 0.0, 1.0, 0.5},
                                         WindowCase{"Triangular", WinTriangular, 0.0, 1.0, 0.5},
                                         WindowCase{"Welch", WinWelch, 0.0, 1.0, 0.75}),
                         fixture::RowName{});

}  // namespace
