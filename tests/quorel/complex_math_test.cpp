#include "quorel/quorel.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;

struct ComplexCase {
    const char* Name;
    QuorelComplex Value;
    double Magnitude;
    double Phase;
};

const ComplexCase Cases[] = {
    {"Zero", {0, 0}, 0, 0},
    {"PositiveReal", {2, 0}, 2, 0},
    {"PositiveImaginary", {0, 1}, 1, Pi / 2},
    {"NegativeReal", {-1, 0}, 1, Pi},
    {"NegativeImaginary", {0, -3}, 3, -Pi / 2},
    {"ThreeFour", {3, 4}, 5, 0.9272952180016122},
    {"ThirdQuadrant", {-1, -1}, std::numbers::sqrt2, -3 * Pi / 4},
    {"HugeSquaresWouldOverflow", {3e200, 4e200}, 5e200, 0.9272952180016122},
    {"TinySquaresWouldVanish", {3e-200, -4e-200}, 5e-200, -0.9272952180016122},
};

TEST(ComplexMath, MagnitudesAndPhasesOfKnownValues) {
    std::vector<QuorelComplex> values;
    for (const auto& c : Cases) values.push_back(c.Value);
    const auto count = static_cast<int32_t>(values.size());
    std::vector<double> magnitudes(count + 1, -1), phases(count + 1, -1);
    ASSERT_EQ(CalcComplexABS(values.data(), magnitudes.data(), count), 0);
    ASSERT_EQ(CalcComplexARG(values.data(), phases.data(), count), 0);
    for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(Cases[i].Name);
        EXPECT_DOUBLE_EQ(magnitudes[i], Cases[i].Magnitude);
        EXPECT_DOUBLE_EQ(phases[i], Cases[i].Phase);
    }
    EXPECT_EQ(magnitudes[count], -1) << "written past count";
    EXPECT_EQ(phases[count], -1) << "written past count";
}

TEST(ComplexMath, EmptyCountsAreFineAndBadArgumentsRefused) {
    QuorelComplex value{1, 1};
    double out = 7;
    for (auto calc : {CalcComplexABS, CalcComplexARG}) {
        EXPECT_EQ(calc(&value, &out, 0), 0);
        EXPECT_EQ(calc(&value, &out, -1), -1);
        EXPECT_EQ(calc(nullptr, &out, 1), -1);
        EXPECT_EQ(calc(&value, nullptr, 1), -1);
    }
    EXPECT_EQ(out, 7);
}

}  // namespace
