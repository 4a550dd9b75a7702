#include "analysis/number_format_internal.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_rows.h"

namespace {

using fixture::PrintTo;

const RealFormat File{17, true, "."};
const RealFormat Window{18, false, "."};
const RealFormat WindowComma{18, false, ","};
// U+066B, the Arabic decimal separator: two bytes in UTF-8, one column.
const RealFormat WindowArabic{18, false, "\xD9\xAB"};

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct FixedCase {
    const char* Name;
    double Value;
    int Width;
    int Precision;
    const RealFormat* Format;
    const char* Expected;
};

const FixedCase FixedCases[] = {
    {"TieAtFourDecimalsRoundsUp", 0.03125, 0, 4, &File, "0.0313"},
    {"TieAtTwoDecimalsRoundsUp", 0.125, 0, 2, &Window, "0.13"},
    {"NegativeTieRoundsAwayFromZero", -0.125, 0, 2, &File, "-0.13"},
    {"NegativeNearTieRoundsAwayFromZero", -0.000005, 0, 5, &File, "-0.00001"},
    {"BinaryTieInFrequencyColumn", 1234.03125, 11, 4, &File, "  1234.0313"},
    {"NegativeZeroFileKeepsMinus", -0.0, 10, 5, &File, "  -0.00000"},
    {"NegativeZeroWindowDropsMinus", -0.0, 10, 5, &Window, "   0.00000"},
    {"TinyNegativeFileKeepsMinus", -1e-9, 10, 5, &File, "  -0.00000"},
    {"TinyNegativeWindowDropsMinus", -1e-9, 10, 5, &Window, "   0.00000"},
    {"TinyNegativeWithCommaDropsMinus", -4e-7, 11, 6, &WindowComma, "   0,000000"},
    {"PositiveZero", 0.0, 11, 6, &File, "   0.000000"},
    {"CommaSeparator", 1234.5678, 11, 4, &WindowComma, "  1234,5678"},
    {"TwoByteSeparatorIsOneColumn", -3.25, 8, 2, &WindowArabic,
     "   -3\xD9\xAB"
     "25"},
    {"CarryWidensTheNumber", 9.99995, 8, 4, &File, " 10.0000"},
    {"CarryThroughAllNines", 0.9999999, 0, 6, &Window, "1.000000"},
    {"CarryOutOfNothingKept", 0.6, 0, 0, &File, "1"},
    {"NoDecimalsNoSeparator", 2.5, 3, 0, &WindowComma, "  3"},
    {"WiderThanFieldIsNotCut", 123456.789, 6, 2, &File, "123456.79"},
    {"NegativeWiderThanFieldIsNotCut", -98765.4321, 3, 1, &Window, "-98765.4"},
    {"LargeIntegerValue", 1e20, 0, 2, &File, "100000000000000000000.00"},
    {"ExpansionShorterThanDecimals", 0.5, 0, 25, &File, "0.5000000000000000000000000"},
    {"BelowHalfOfLastDecimalIsZero", 4.9e-7, 0, 6, &File, "0.000000"},
    // 1.45 is stored as 1.44999999999999995559...: 17 digits round it to 1.4500...0, 18 do not.
    {"SeventeenDigitsMakeATie", 1.45, 0, 1, &File, "1.5"},
    {"EighteenDigitsKeepBelowTie", 1.45, 0, 1, &Window, "1.4"},
    {"SeventeenDigitsTieAtFourDecimals", 0.00035, 0, 4, &File, "0.0004"},
    {"EighteenDigitsBelowTieAtFourDecimals", 0.00035, 0, 4, &Window, "0.0003"},
    {"SeventeenDigitsTieAtSixDecimals", 1.95e-5, 11, 6, &File, "   0.000020"},
    {"EighteenDigitsBelowTieAtSixDecimals", 1.95e-5, 11, 6, &Window, "   0.000019"},
    {"Infinity", Inf, 11, 6, &File, "        inf"},
    {"NegativeInfinity", -Inf, 11, 6, &Window, "       -inf"},
    {"NaN", NaN, 10, 5, &File, "       nan"},
    {"NegativeNaN", -NaN, 4, 5, &Window, " nan"},
};

class FixedTest : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedTest, WritesPrintfTextWithTiesAwayFromZero) {
    const FixedCase& c = GetParam();
    std::string fast = "<";
    AppendFixed(fast, c.Value, c.Width, c.Precision, *c.Format);
    EXPECT_EQ(fast, std::string("<") + c.Expected);
    std::string plain;
    AppendFixedPlain(plain, c.Value, c.Width, c.Precision, *c.Format);
    EXPECT_EQ(plain, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedTest, testing::ValuesIn(FixedCases), fixture::RowName{});

struct IntegerCase {
    const char* Name;
    int64_t Value;
    int Width;
    const char* Expected;
};

const IntegerCase IntegerCases[] = {
    {"ZeroInWidth", 0, 6, "     0"},
    {"PositiveInWidth", 1234, 6, "  1234"},
    {"NegativeInWidth", -42, 5, "  -42"},
    {"WiderThanField", 1234567, 5, "1234567"},
    {"NoWidth", 7, 0, "7"},
    {"MostNegative32Bit", std::numeric_limits<int32_t>::min(), 0, "-2147483648"},
};

class IntegerTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerTest, WritesPrintfText) {
    const IntegerCase& c = GetParam();
    std::string text;
    AppendInteger(text, c.Value, c.Width);
    EXPECT_EQ(text, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntegerTest, testing::ValuesIn(IntegerCases), fixture::RowName{});

// Differential check of the shortcut against the plain expansion: every value at every
// precision the shortcut takes (and one beyond), in both expansions and with a wide separator.
using Generator = std::function<std::vector<double>(std::mt19937_64&)>;

struct ValueFamily {
    const char* Name;
    Generator Values;
};

double Parse(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

double Pow10(int exponent) { return Parse("1e" + std::to_string(exponent)); }

// The value and its neighbours a few units in the last place away, both signs.
void AddWithNeighbours(std::vector<double>& out, double value, int steps = 2) {
    for (double v : {value, -value}) {
        out.push_back(v);
        double up = v, down = v;
        for (int i = 0; i < steps; ++i) {
            up = std::nextafter(up, Inf);
            down = std::nextafter(down, -Inf);
            out.push_back(up);
            out.push_back(down);
        }
    }
}

std::vector<double> BitPatterns(std::mt19937_64& random) {
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) {
        double v = std::bit_cast<double>(random());
        if (std::isfinite(v)) values.push_back(v);
    }
    return values;
}

std::vector<double> CommonMagnitudes(std::mt19937_64& random) {
    std::uniform_real_distribution<double> exponent(-9, 13);
    std::bernoulli_distribution negative;
    std::vector<double> values;
    for (int i = 0; i < 40000; ++i) {
        double v = std::pow(10.0, exponent(random));
        values.push_back(negative(random) ? -v : v);
    }
    return values;
}

std::vector<double> DecimalTies(std::mt19937_64& random) {
    std::uniform_int_distribution<int64_t> integer(0, 99999999);
    std::uniform_int_distribution<int> decimals(0, 9);
    std::vector<double> values;
    for (int i = 0; i < 8000; ++i) {
        int p = decimals(random);
        AddWithNeighbours(values,
                          Parse(std::to_string(integer(random)) + "5e-" + std::to_string(p + 1)));
    }
    return values;
}

std::vector<double> BinaryTies(std::mt19937_64& random) {
    // Frequencies of power-of-two sizes: exact binary fractions, many of them exact ties.
    std::uniform_int_distribution<int64_t> bin(0, 1 << 20);
    std::uniform_int_distribution<int> shift(1, 24);
    std::vector<double> values;
    for (int i = 0; i < 14000; ++i) {
        AddWithNeighbours(values, std::ldexp(static_cast<double>(bin(random)), -shift(random)), 1);
    }
    return values;
}

std::vector<double> NearExpansionBoundaries(std::mt19937_64& random) {
    // 16 or 17 significant digits followed by a 5 and noise: the 17- and 18-digit expansions
    // round these either way.
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::uniform_int_distribution<int> length(15, 17);
    std::vector<double> values;
    for (int i = 0; i < 10000; ++i) {
        std::string text = std::to_string(1 + digit(random) % 9) + ".";
        for (int n = length(random); n > 0; --n) text += static_cast<char>('0' + digit(random));
        text += (digit(random) % 2 == 0 ? "49" : "5") + std::to_string(digit(random));
        AddWithNeighbours(values, Parse(text + "e" + std::to_string(exponent(random))), 1);
    }
    return values;
}

std::vector<double> PowersOfTenAndNines(std::mt19937_64&) {
    std::vector<double> values;
    for (int e = -20; e <= 22; ++e) {
        AddWithNeighbours(values, Pow10(e), 3);
        for (int p = 0; p <= 10; ++p) {
            // 9.99...95 style: one half below the next power of ten at p decimals.
            AddWithNeighbours(values, Pow10(e) - 0.5 * Pow10(-p), 2);
        }
    }
    return values;
}

std::vector<double> Extremes(std::mt19937_64&) {
    std::vector<double> values = {0.0, -0.0};
    for (double v : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                     std::numeric_limits<double>::denorm_min(), 1e-300, 1e300, 0x1p40, 0x1p52,
                     0x1p53, 0x1p63, 0x1p64}) {
        AddWithNeighbours(values, v, 3);
    }
    for (int p = 0; p <= 10; ++p) AddWithNeighbours(values, 0x1p40 / Pow10(p), 3);
    return values;
}

const ValueFamily Families[] = {
    {"BitPatterns", BitPatterns},
    {"CommonMagnitudes", CommonMagnitudes},
    {"DecimalTies", DecimalTies},
    {"BinaryTies", BinaryTies},
    {"NearExpansionBoundaries", NearExpansionBoundaries},
    {"PowersOfTenAndNines", PowersOfTenAndNines},
    {"Extremes", Extremes},
};

class ShortcutTest : public testing::TestWithParam<ValueFamily> {};

TEST_P(ShortcutTest, AgreesWithPlainExpansion) {
    std::mt19937_64 random(20240601);
    int failures = 0;
    std::string fast, plain;
    // No padding, padding within the shortcut's run of spaces, and wider padding, in turn.
    constexpr int Widths[] = {0, 11, 24};
    std::size_t next = 0;
    for (double value : GetParam().Values(random)) {
        const int width = Widths[next++ % std::size(Widths)];
        for (const RealFormat* format : {&File, &Window, &WindowArabic}) {
            for (int precision = 0; precision <= 10; ++precision) {
                fast.clear();
                plain.clear();
                AppendFixed(fast, value, width, precision, *format);
                AppendFixedPlain(plain, value, width, precision, *format);
                if (fast == plain) continue;
                ADD_FAILURE() << std::hexfloat << value << " with " << precision << " decimals, "
                              << format->SignificantDigits << " digits, width " << width
                              << ": shortcut " << fast << ", plain " << plain;
                if (++failures == 10) return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, ShortcutTest, testing::ValuesIn(Families), fixture::RowName{});

}  // namespace
