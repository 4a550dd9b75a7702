// Tick values and the mapping of values to pixels on linear, logarithmic and dB axes.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_rows.h"

#include "plot/axis.h"
#include "plot/picture.h"

namespace {

using fixture::PrintTo;

struct StepCase {
    const char* Name;
    double Span;
    int MaxSteps;
    double Step;
};

class NiceSteps : public testing::TestWithParam<StepCase> {};

TEST_P(NiceSteps, AreOneTwoOrFiveTimesAPowerOfTen) {
    EXPECT_DOUBLE_EQ(plot::NiceStep(GetParam().Span, GetParam().MaxSteps), GetParam().Step);
}

INSTANTIATE_TEST_SUITE_P(Axis, NiceSteps,
                         testing::Values(StepCase{"ExactlyTenSteps", 100, 10, 10},
                                         StepCase{"AudioBand", 22050, 10, 5000},
                                         StepCase{"QuarterUp", 1, 4, 0.5},
                                         StepCase{"DecibelRange", 130, 10, 20},
                                         StepCase{"Tiny", 0.003, 6, 0.0005},
                                         StepCase{"NoSpan", 0, 10, 1}),
                         fixture::RowName{});

std::vector<double> Values(const std::vector<plot::Tick>& ticks, bool labelledOnly) {
    std::vector<double> values;
    for (const plot::Tick& tick : ticks) {
        if (!labelledOnly || !tick.Label.empty()) values.push_back(tick.Value);
    }
    return values;
}

std::vector<std::string> Labels(const std::vector<plot::Tick>& ticks) {
    std::vector<std::string> labels;
    for (const plot::Tick& tick : ticks) {
        if (!tick.Label.empty()) labels.push_back(tick.Label);
    }
    return labels;
}

TEST(Axis, LinearFrequencyTicksAndPixels) {
    const plot::Axis axis(plot::AxisScale::Linear, 0, 22050, 100, 1100);
    const auto ticks = axis.Ticks(10);
    EXPECT_EQ(Values(ticks, false), (std::vector<double>{0, 5000, 10000, 15000, 20000}));
    EXPECT_EQ(Labels(ticks), (std::vector<std::string>{"0", "5000", "10000", "15000", "20000"}));
    EXPECT_DOUBLE_EQ(ticks[2].Pixel, 100 + 10000 / 22050.0 * 1000);
    EXPECT_DOUBLE_EQ(axis.ToPixel(22050), 1100);
    EXPECT_DOUBLE_EQ(axis.FromPixel(600), 11025);
}

TEST(Axis, NiceWidensToWholeSteps) {
    const plot::Axis axis = plot::Axis::Nice(plot::AxisScale::Linear, 0.3, 9.2, 0, 100, 10);
    EXPECT_DOUBLE_EQ(axis.Low(), 0);
    EXPECT_DOUBLE_EQ(axis.High(), 10);
    const plot::Axis negative =
        plot::Axis::Nice(plot::AxisScale::Decibel, -113.2, -12.1, 500, 100, 10);
    EXPECT_DOUBLE_EQ(negative.Low(), -120);
    EXPECT_DOUBLE_EQ(negative.High(), 0);
}

TEST(Axis, LogarithmicTicksAndPixels) {
    const plot::Axis axis(plot::AxisScale::Logarithmic, 10, 10000, 0, 300);
    EXPECT_DOUBLE_EQ(axis.ToPixel(100), 100);
    EXPECT_DOUBLE_EQ(axis.ToPixel(1000), 200);
    EXPECT_NEAR(axis.ToPixel(2000), 200 + 100 * std::log10(2.0), 1e-9);
    EXPECT_NEAR(axis.FromPixel(250), std::pow(10.0, 3.5), 1e-9);
    EXPECT_TRUE(std::isinf(axis.ToPixel(0)));
    const auto ticks = axis.Ticks(10);
    // Three decades: 1, 2 and 5 times each power of ten are labelled, the others are grid.
    EXPECT_EQ(Labels(ticks), (std::vector<std::string>{"10", "20", "50", "100", "200", "500",
                                                       "1000", "2000", "5000", "10000"}));
    EXPECT_EQ(ticks.size(), 28u);
}

TEST(Axis, LogarithmicTicksBelowOneHertz) {
    const plot::Axis axis(plot::AxisScale::Logarithmic, 0.7324, 24000, 0, 1000);
    const auto labels = Labels(axis.Ticks(10));
    // Five decades and more: powers of ten alone are labelled.
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "10", "100", "1000", "10000"}));
    const plot::Axis narrow(plot::AxisScale::Logarithmic, 0.2, 3, 0, 1000);
    EXPECT_EQ(Labels(narrow.Ticks(10)), (std::vector<std::string>{"0.2", "0.5", "1", "2"}));
}

TEST(Axis, DecibelMapsAmplitudesThroughFullScale) {
    // Up the picture: -120 dB at pixel 500, 0 dB at pixel 100.
    const plot::Axis axis(plot::AxisScale::Decibel, -120, 0, 500, 100);
    EXPECT_DOUBLE_EQ(axis.ToPixel(100), 100);  // a full-scale sine
    EXPECT_NEAR(axis.ToPixel(10), 500 - 100.0 / 120 * 400, 1e-9);
    EXPECT_NEAR(axis.ToPixel(50), 100 + 20 * std::log10(2.0) / 120 * 400, 1e-9);
    EXPECT_NEAR(axis.ToPixel(0.0001), 500, 1e-9);
    // Silence lies below the axis, beyond its low end.
    EXPECT_EQ(axis.ToPixel(0), INFINITY);
    EXPECT_NEAR(axis.FromPixel(300), 100 * std::pow(10.0, -3), 1e-12);
    EXPECT_EQ(Labels(axis.Ticks(6)),
              (std::vector<std::string>{"-120", "-100", "-80", "-60", "-40", "-20", "0"}));
    EXPECT_DOUBLE_EQ(plot::Decibels(100), 0);
    EXPECT_NEAR(plot::Decibels(50), -6.0206, 1e-4);
}

TEST(Axis, TickLabelsCarryTheDecimalsOfTheStep) {
    EXPECT_EQ(plot::TickLabel(0.5, 0.1), "0.5");
    EXPECT_EQ(plot::TickLabel(0.25, 0.05), "0.25");
    EXPECT_EQ(plot::TickLabel(2000, 1000), "2000");
    EXPECT_EQ(plot::TickLabel(-1e-13, 20), "0");
    EXPECT_EQ(plot::TickLabel(-40, 20), "-40");
}

struct WrapCase {
    const char* Name;
    double Degrees;
    double Wrapped;
};

class PhaseWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(PhaseWrap, IntoTheHalfOpenCircle) {
    EXPECT_NEAR(plot::WrapDegrees(GetParam().Degrees), GetParam().Wrapped, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Axis, PhaseWrap,
                         testing::Values(WrapCase{"Inside", 179.97833, 179.97833},
                                         WrapCase{"AboveHalf", 215.49817, -144.50183},
                                         WrapCase{"MinusHalfIsPlusHalf", -180, 180},
                                         WrapCase{"PlusHalfStays", 180, 180},
                                         WrapCase{"NearlyFullTurnDown", -359, 1},
                                         WrapCase{"FullTurn", 360, 0}),
                         fixture::RowName{});

}  // namespace
