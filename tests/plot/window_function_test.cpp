// The table of window functions: the names a command line or a list of choices gives, the names
// a report prints, both ways, and the main lobe's first zero.
#include "report/window_function.h"

#include <clocale>
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "tests/support/test_rows.h"

namespace {

using fixture::PrintTo;

struct NameCase {
    const char* Name;
    const char* Text;
    std::optional<WindowKind> Kind;
};

const NameCase NameCases[] = {
    {"LowerCase", "hanning", WindowKind::Hanning},
    {"UpperCase", "HANNING", WindowKind::Hanning},
    {"MixedCase", "HaMmInG", WindowKind::Hamming},
    {"Triangular", "Triangular", WindowKind::Triangular},
    {"Welch", "WELCH", WindowKind::Welch},
    {"No", "No", WindowKind::None},
    {"None", "NONE", WindowKind::None},
    // A capital I with a dot, as a Turkish keyboard types it, is no ASCII letter.
    {"DottedCapitalI", "HAMM\xC4\xB0NG", std::nullopt},
    {"Shortened", "hann", std::nullopt},
    {"TrailingBlank", "hanning ", std::nullopt},
    {"Empty", "", std::nullopt},
    {"ReportNameOfUnknown", "Unknown (No windows function)", std::nullopt},
};

class Named : public testing::TestWithParam<NameCase> {};

TEST_P(Named, GivesTheKindInAnyLocale) {
    EXPECT_EQ(report::WindowNamed(GetParam().Text), GetParam().Kind);
    // Whatever letter case the locale's own tables give, the names are compared as ASCII.
    for (const char* locale : {"tr_TR.UTF-8", "C.UTF-8"}) {
        const char* was = std::setlocale(LC_ALL, locale);
        EXPECT_EQ(report::WindowNamed(GetParam().Text), GetParam().Kind) << locale;
        if (was) std::setlocale(LC_ALL, "C");
    }
}

INSTANTIATE_TEST_SUITE_P(Names, Named, testing::ValuesIn(NameCases), fixture::RowName{});

TEST(WindowTable, NamesEveryKindAndReadsItsReportNameBack) {
    int index = 0;
    for (const report::WindowFunction& window : report::WindowFunctions()) {
        EXPECT_EQ(static_cast<int>(window.Kind), index++);
        EXPECT_FALSE(window.Label.empty());
        EXPECT_EQ(report::KindOfReportName(report::ReportName(window.Kind)), window.Kind);
        if (!window.OptionName.empty()) {
            EXPECT_EQ(report::WindowNamed(window.OptionName), window.Kind);
        }
    }
    EXPECT_EQ(index, static_cast<int>(WindowKind::Unknown));
    EXPECT_EQ(report::ReportName(WindowKind::None), "No");
    EXPECT_EQ(report::ReportName(WindowKind::Hanning), "Hanning");
    EXPECT_EQ(report::KindOfReportName(report::ReportName(WindowKind::Unknown)),
              WindowKind::Unknown);
    EXPECT_EQ(report::KindOfReportName("hanning"), WindowKind::None);
}

TEST(WindowTable, MainLobeEndsAtItsFirstZero) {
    for (const report::WindowFunction& window : report::WindowFunctions()) {
        const double halfWidth = report::MainLobeHalfWidth(window.Kind);
        EXPECT_NEAR(report::MainLobe(window.Kind, halfWidth), 0, 1e-9) << window.Label;
        EXPECT_GT(report::MainLobe(window.Kind, halfWidth * 0.9), 0) << window.Label;
        EXPECT_DOUBLE_EQ(report::MainLobe(window.Kind, 0), 1) << window.Label;
    }
}

}  // namespace
