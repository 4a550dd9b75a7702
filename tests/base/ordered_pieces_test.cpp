// Pieces formatted on helper threads come out whole and in order, with no helper or many, and a
// failure in a format or a write ends the run with that failure after a whole prefix.
#include "base/ordered_pieces.h"

#include <cstddef>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/test_rows.h"

namespace {

using fixture::PrintTo;

/// No piece: a run that throws nothing.
constexpr std::size_t None = static_cast<std::size_t>(-1);

struct OrderCase {
    const char* Name;
    std::size_t Count;
    std::size_t Helpers;
    /// The piece whose format or whose write throws, or None.
    std::size_t FormatThrowsAt = None;
    std::size_t WriteThrowsAt = None;
};

const OrderCase OrderCases[] = {
    {"NoPieces", 0, 3},
    {"OnePieceAlone", 1, 0},
    {"ManyPiecesAlone", 300, 0},
    {"ManyPiecesOneHelper", 300, 1},
    {"ManyPiecesSevenHelpers", 3000, 7},
    {"FewerPiecesThanHelpers", 2, 7},
    {"FormatThrowsOnTheWay", 500, 3, 250},
    {"FormatThrowsAlone", 50, 0, 20},
    {"WriteThrowsOnTheWay", 500, 3, None, 100},
};

class InOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(InOrder, WritesEveryPieceOnceInOrderOrAWholePrefix) {
    const OrderCase& c = GetParam();
    std::string written;
    std::size_t writes = 0;
    bool threw = false;
    try {
        base::FormatInOrder(
            c.Count, c.Helpers,
            [&c](std::size_t piece, std::string& text) {
                if (piece == c.FormatThrowsAt) throw std::runtime_error("format");
                // Pieces of unequal lengths, so that a piece written twice or out of place shows.
                text += std::to_string(piece) + std::string(piece % 7, '.') + '\n';
            },
            [&](const std::string& text) {
                if (writes == c.WriteThrowsAt) throw std::runtime_error("write");
                written += text;
                ++writes;
            });
    } catch (const std::runtime_error& error) {
        threw = true;
        EXPECT_EQ(std::string(error.what()), c.FormatThrowsAt != None ? "format" : "write");
    }
    EXPECT_EQ(threw, c.FormatThrowsAt != None || c.WriteThrowsAt != None);
    std::size_t expectedWrites = c.Count;
    if (c.FormatThrowsAt != None) {
        // The pieces before the failed one, as far as the writer got.
        EXPECT_LE(writes, c.FormatThrowsAt);
        expectedWrites = writes;
    }
    if (c.WriteThrowsAt != None) expectedWrites = c.WriteThrowsAt;
    std::string expected;
    for (std::size_t piece = 0; piece < expectedWrites; ++piece) {
        expected += std::to_string(piece) + std::string(piece % 7, '.') + '\n';
    }
    EXPECT_EQ(writes, expectedWrites);
    EXPECT_EQ(written, expected);
}

INSTANTIATE_TEST_SUITE_P(Pieces, InOrder, testing::ValuesIn(OrderCases), fixture::RowName{});

}  // namespace
