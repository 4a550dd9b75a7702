// Tick values and the mapping of values to pixels on linear, logarithmic and dB axes.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_rows.h"

#include "render/axis.h"
#include "render/picture.h"
#include "report/levels.h"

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
    EXPECT_DOUBLE_EQ(render::NiceStep(GetParam().Span, GetParam().MaxSteps), GetParam().Step);
}

INSTANTIATE_TEST_SUITE_P(Axis, NiceSteps,
                         testing::Values(StepCase{"ExactlyTenSteps", 100, 10, 10},
                                         StepCase{"AudioBand", 22050, 10, 5000},
                                         StepCase{"QuarterUp", 1, 4, 0.5},
                                         StepCase{"DecibelRange", 130, 10, 20},
                                         StepCase{"Tiny", 0.003, 6, 0.0005},
                                         StepCase{"NoSpan", 0, 10, 1}),
                         fixture::RowName{});

std::vector<double> Values(const std::vector<render::Tick>& ticks, bool labelledOnly) {
    std::vector<double> values;
    for (const render::Tick& tick : ticks) {
        if (!labelledOnly || !tick.Label.empty()) values.push_back(tick.Value);
    }
    return values;
}

std::vector<std::string> Labels(const std::vector<render::Tick>& ticks) {
    std::vector<std::string> labels;
    for (const render::Tick& tick : ticks) {
        if (!tick.Label.empty()) labels.push_back(tick.Label);
    }
    return labels;
}

TEST(Axis, LinearFrequencyTicksAndPixels) {
    const render::Axis axis(render::AxisScale::Linear, 0, 22050, 100, 1100);
    const auto ticks = axis.Ticks(10);
    EXPECT_EQ(Values(ticks, false), (std::vector<double>{0, 5000, 10000, 15000, 20000}));
    EXPECT_EQ(Labels(ticks), (std::vector<std::string>{"0", "5000", "10000", "15000", "20000"}));
    EXPECT_DOUBLE_EQ(ticks[2].Pixel, 100 + 10000 / 22050.0 * 1000);
    EXPECT_DOUBLE_EQ(axis.ToPixel(22050), 1100);
    EXPECT_DOUBLE_EQ(axis.FromPixel(600), 11025);
}

TEST(Axis, NiceWidensToWholeSteps) {
    const render::Axis axis = render::Axis::Nice(render::AxisScale::Linear, 0.3, 9.2, 0, 100, 10);
    EXPECT_DOUBLE_EQ(axis.Low(), 0);
    EXPECT_DOUBLE_EQ(axis.High(), 10);
    const render::Axis negative =
        render::Axis::Nice(render::AxisScale::Linear, -113.2, -12.1, 500, 100, 10);
    EXPECT_DOUBLE_EQ(negative.Low(), -120);
    EXPECT_DOUBLE_EQ(negative.High(), 0);
}

TEST(Axis, LogarithmicTicksAndPixels) {
    const render::Axis axis(render::AxisScale::Logarithmic, 10, 10000, 0, 300);
    EXPECT_DOUBLE_EQ(axis.ToPixel(100), 100);
    EXPECT_DOUBLE_EQ(axis.ToPixel(1000), 200);
    EXPECT_NEAR(axis.ToPixel(2000), 200 + 100 * std::log10(2.0), 1e-9);
    EXPECT_NEAR(axis.FromPixel(250), std::pow(10.0, 3.5), 1e-9);
    EXPECT_TRUE(std::isinf(axis.ToPixel(0)));
    const auto ticks = axis.Ticks(10);
    // Three decades: 1, 2 and 5 times each power of ten are labelled, the others are grid.
    EXPECT_EQ(Labels(ticks), (std::vector<std::string>{"10", "20", "50", "100", "200", "500", "1k",
                                                       "2k", "5k", "10k"}));
    EXPECT_EQ(ticks.size(), 28u);
}

TEST(Axis, LogarithmicTicksBelowOneHertz) {
    const render::Axis axis(render::AxisScale::Logarithmic, 0.7324, 24000, 0, 1000);
    EXPECT_EQ(Labels(axis.Ticks(10)),
              (std::vector<std::string>{"1", "2", "5", "10", "20", "50", "100", "200", "500", "1k",
                                        "2k", "5k", "10k", "20k"}));
    const render::Axis narrow(render::AxisScale::Logarithmic, 0.2, 3, 0, 1000);
    EXPECT_EQ(Labels(narrow.Ticks(10)), (std::vector<std::string>{"0.2", "0.5", "1", "2"}));
    // Over many decades the powers alone are labelled.
    const render::Axis wide(render::AxisScale::Logarithmic, 1e-3, 1e6, 0, 1000);
    EXPECT_EQ(Labels(wide.Ticks(10)).size(), 10u);
}

struct RangeCase {
    const char* Name;
    render::AxisScale Scale;
    double Low, High;
};

const RangeCase RangeCases[] = {
    {"Infinite", render::AxisScale::Linear, 0, INFINITY},
    {"NegativeInfinite", render::AxisScale::Linear, -INFINITY, 0},
    {"NaN", render::AxisScale::Linear, NAN, 10},
    {"SpanBeyondTheLargestDouble", render::AxisScale::Linear, -1.7e308, 1.7e308},
    {"Huge", render::AxisScale::Linear, 0, 1.7e308},
    {"TinySpanOfHugeValues", render::AxisScale::Linear, 1e300, 1e300 * (1 + 1e-15)},
    {"Reversed", render::AxisScale::Linear, 10, -10},
    {"LogInfinite", render::AxisScale::Logarithmic, 1, INFINITY},
    {"LogNaN", render::AxisScale::Logarithmic, NAN, 100},
    {"LogFromZero", render::AxisScale::Logarithmic, 0, 100},
    {"LogHugeRange", render::AxisScale::Logarithmic, 1e-300, 1e300},
};

class AxisRanges : public testing::TestWithParam<RangeCase> {};

TEST_P(AxisRanges, GiveFewFiniteTicksAndPixels) {
    const RangeCase& c = GetParam();
    for (const render::Axis& axis : {render::Axis(c.Scale, c.Low, c.High, 0, 1000),
                                     render::Axis::Nice(c.Scale, c.Low, c.High, 1000, 0, 10)}) {
        EXPECT_TRUE(std::isfinite(axis.Low()) && std::isfinite(axis.High()));
        EXPECT_LT(axis.Low(), axis.High());
        const auto ticks = axis.Ticks(10);
        EXPECT_LE(ticks.size(), static_cast<std::size_t>(render::MaxTicks));
        for (const render::Tick& tick : ticks) {
            EXPECT_TRUE(std::isfinite(tick.Pixel)) << tick.Value;
            EXPECT_LT(tick.Label.size(), 400u);
        }
        EXPECT_TRUE(std::isfinite(axis.ToPixel(axis.Low())));
    }
}

INSTANTIATE_TEST_SUITE_P(Axis, AxisRanges, testing::ValuesIn(RangeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Axis, NonFiniteValuesGoBeyondTheEnds) {
    const render::Axis up(render::AxisScale::Linear, 0, 10, 500, 100);
    EXPECT_EQ(up.ToPixel(INFINITY), -INFINITY);  // above the top
    EXPECT_EQ(up.ToPixel(-INFINITY), INFINITY);
    EXPECT_TRUE(std::isnan(up.ToPixel(NAN)));
    const render::Axis log(render::AxisScale::Logarithmic, 1, 100, 0, 200);
    EXPECT_EQ(log.ToPixel(INFINITY), INFINITY);
    EXPECT_EQ(log.ToPixel(0), -INFINITY);
}

TEST(Axis, TickLabelsCarryTheDecimalsOfTheStep) {
    EXPECT_EQ(render::TickLabel(0.5, 0.1), "0.5");
    EXPECT_EQ(render::TickLabel(0.25, 0.05), "0.25");
    EXPECT_EQ(render::TickLabel(2000, 1000), "2000");
    EXPECT_EQ(render::TickLabel(-1e-13, 20), "0");
    EXPECT_EQ(render::TickLabel(-40, 20), "-40");
}

struct WrapCase {
    const char* Name;
    double Degrees;
    double Wrapped;
};

class PhaseWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(PhaseWrap, IntoTheHalfOpenCircle) {
    EXPECT_NEAR(report::WrapDegrees(GetParam().Degrees), GetParam().Wrapped, 1e-9);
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
