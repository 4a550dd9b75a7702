// printf-style decimal text for the report's numbers, independent of the C locale: integers in
// "%Nd" and reals in "%W.Pf", rounded half away from zero from a 17- or 18-digit expansion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

/// How reals are written: the first expansion, the sign of zero and the decimal separator.
struct RealFormat {
    /// Significant digits of the correctly rounded expansion that is then rounded half away
    /// from zero at the last printed decimal (17 or 18; values beyond 1 .. 21 are clamped).
    int SignificantDigits = 17;
    /// Whether a negative value whose printed digits are all zero (and -0.0) keeps its '-'.
    bool MinusOnZero = true;
    /// Written in place of the point; counts as one column per UTF-8 character in the width.
    std::string_view DecimalSeparator = ".";
};

/// The largest number of decimals that the formatter writes; larger requests use this.
inline constexpr int MaxPrecision = 30;

/// Bytes that WriteInteger may write for this width.
constexpr std::size_t IntegerCapacity(int width) {
    return (width > 0 ? static_cast<std::size_t>(width) : 0) + 20;
}

/// Bytes that WriteFixed may write for this width and a separator of separatorBytes bytes.
constexpr std::size_t FixedCapacity(int width, std::size_t separatorBytes) {
    // Sign, the 309 integer digits of the largest double, the separator and the decimals.
    return (width > 0 ? static_cast<std::size_t>(width) : 0) + 1 + 309 + separatorBytes +
           MaxPrecision;
}

/// Writes value as "%*d" with this width (a leading '-' when negative, right-aligned) into out,
/// which has room for IntegerCapacity(width) bytes; returns the end of the text.
char* WriteInteger(char* out, int64_t value, int width);

/// Writes value as "%W.Pf" with W = width and P = precision, rounded as format says, into out,
/// which has room for FixedCapacity(width, separator bytes) bytes; returns the end of the text.
/// Wider text is never cut; infinities and NaN are written "inf", "-inf" and "nan",
/// right-aligned.
char* WriteFixed(char* out, double value, int width, int precision, const RealFormat& format);
