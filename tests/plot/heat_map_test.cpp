// The colour scale and the heat map of levels: lightness rising with the value (so that the map
// reads in grey too), values beyond the range at its ends, and the grid's first row at the
// image's foot.
#include <cmath>
#include <limits>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "tests/support/test_rows.h"

#include "render/colour_scale.h"
#include "render/heat_map.h"

namespace {

using fixture::PrintTo;

double Lightness(QRgb colour) {
    return 0.299 * qRed(colour) + 0.587 * qGreen(colour) + 0.114 * qBlue(colour);
}

TEST(ColourScale, GrowsLighterThroughout) {
    const std::vector<QRgb> table = render::ScaleTable(64);
    ASSERT_EQ(table.size(), 64u);
    for (std::size_t k = 1; k < table.size(); ++k) {
        EXPECT_GT(Lightness(table[k]), Lightness(table[k - 1])) << "entry " << k;
    }
    EXPECT_EQ(table.front(), render::ScaleColour(0));
    EXPECT_EQ(table.back(), render::ScaleColour(1));
}

struct EndCase {
    const char* Name;
    double Value;
    bool Lowest;
};

class HeatMapEnds : public testing::TestWithParam<EndCase> {};

TEST_P(HeatMapEnds, TakeTheScalesEnds) {
    const double value = GetParam().Value;
    const QImage image = render::HeatImage(
        1, 1, [value](int, int) { return value; }, -120, 0);
    EXPECT_EQ(image.pixel(0, 0) | 0xff000000u,
              render::ScaleColour(GetParam().Lowest ? 0 : 1) | 0xff000000u);
}

INSTANTIATE_TEST_SUITE_P(
    HeatMap, HeatMapEnds,
    testing::Values(EndCase{"Low", -120, true}, EndCase{"BelowTheRange", -300, true},
                    EndCase{"Silence", -std::numeric_limits<double>::infinity(), true},
                    EndCase{"NotANumber", std::nan(""), true}, EndCase{"High", 0, false},
                    EndCase{"AboveTheRange", 40, false}),
    fixture::RowName{});

TEST(HeatMap, PutsTheFirstRowAtTheFoot) {
    // A grid of 3 columns and 4 rows, bright only in row 0 of column 2.
    const QImage image = render::HeatImage(
        3, 4, [](int column, int row) { return column == 2 && row == 0 ? 0.0 : -120.0; }, -120, 0);
    ASSERT_EQ(image.width(), 3);
    ASSERT_EQ(image.height(), 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 3; ++x) {
            const bool bright = x == 2 && y == 3;
            EXPECT_EQ(image.pixel(x, y) | 0xff000000u,
                      render::ScaleColour(bright ? 1 : 0) | 0xff000000u)
                << x << "," << y;
        }
    }
}

}  // namespace
