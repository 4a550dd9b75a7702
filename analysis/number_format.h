// printf-style decimal text for the report's numbers, independent of the C locale: integers in
// "%Nd" and reals in "%W.Pf", rounded half away from zero from a 17- or 18-digit expansion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// How reals are written: the first expansion, the sign of zero and the decimal separator.
struct RealFormat {
    /// Significant digits of the correctly rounded expansion that is then rounded half away
    /// from zero at the last printed decimal (17 or 18; at most MaxSignificantDigits).
    int SignificantDigits = 17;
    /// Whether a negative value whose printed digits are all zero (and -0.0) keeps its '-'.
    bool MinusOnZero = true;
    /// Written in place of the point; counts as one column per UTF-8 character in the width.
    std::string_view DecimalSeparator = ".";
};

/// The largest SignificantDigits that the formatter honours; larger requests use this.
inline constexpr int MaxSignificantDigits = 21;
/// The largest number of decimals that the formatter writes; larger requests use this.
inline constexpr int MaxPrecision = 30;

/// Appends value as "%*d" with this width: a leading '-' when negative, right-aligned.
void AppendInteger(std::string& out, int64_t value, int width);

/// Appends value as "%W.Pf" with W = width and P = precision, rounded as format says. Wider
/// text is never cut; infinities and NaN are written "inf", "-inf" and "nan", right-aligned.
/// Values of the common magnitudes take an exact shortcut that agrees with AppendFixedPlain.
void AppendFixed(std::string& out, double value, int width, int precision,
                 const RealFormat& format);

/// AppendFixed by way of the decimal expansion alone, for every value; the reference for the
/// shortcut.
void AppendFixedPlain(std::string& out, double value, int width, int precision,
                      const RealFormat& format);
