// printf-style decimal text for the report's numbers, independent of the C locale: integers in
// "%Nd" and reals in "%W.Pf", rounded half away from zero from a 17- or 18-digit expansion.
#pragma once

#include <cmath>
#include <cstddef>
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

/// Appends value as "%*d" with this width: a leading '-' when negative, right-aligned.
void AppendInteger(std::string& out, int64_t value, int width);

/// AppendInteger into out, which has room for IntegerCapacity(width) bytes; returns the end of
/// the text.
char* WriteInteger(char* out, int64_t value, int width);

/// Appends value as "%W.Pf" with W = width and P = precision, rounded as format says. Wider
/// text is never cut; infinities and NaN are written "inf", "-inf" and "nan", right-aligned.
/// Values of the common magnitudes take an exact shortcut that agrees with AppendFixedPlain.
void AppendFixed(std::string& out, double value, int width, int precision,
                 const RealFormat& format);

namespace number_format_detail {

// Values scaled by 10^precision below this bound take the shortcut; the bound keeps the
// scaled integer and its fraction exact in a double and the tie test sound.
inline constexpr double ShortcutLimit = 0x1p40;
// Decimals up to which the power of ten is exact and the shortcut applies.
inline constexpr int ShortcutMaxPrecision = 9;
inline constexpr double PowersOfTen[ShortcutMaxPrecision + 1] = {1e0, 1e1, 1e2, 1e3, 1e4,
                                                                 1e5, 1e6, 1e7, 1e8, 1e9};

// Separators up to this many bytes are written by the shortcut's own layout.
inline constexpr std::size_t MaxShortcutSeparator = 8;

/// Lays out rounded, the magnitude times 10^precision rounded half away from zero, with
/// padding, sign and a separator of at most MaxShortcutSeparator bytes.
using RoundedWriter = char* (*)(char* out, bool minus, uint64_t rounded, int width,
                                std::string_view separator);
/// The RoundedWriter of each precision up to ShortcutMaxPrecision.
extern const RoundedWriter RoundedWriters[ShortcutMaxPrecision + 1];
/// The shortcut's layout for a separator longer than MaxShortcutSeparator bytes.
char* WriteShortcutWide(char* out, bool negative, uint64_t rounded, int width, int precision,
                        const RealFormat& format);

/// The shortcut's layout of rounded, for a precision of at most ShortcutMaxPrecision.
inline char* WriteShortcut(char* out, bool negative, uint64_t rounded, int width, int precision,
                           const RealFormat& format) {
    if (format.DecimalSeparator.size() > MaxShortcutSeparator) {
        return WriteShortcutWide(out, negative, rounded, width, precision, format);
    }
    const bool minus = negative && (rounded != 0 || format.MinusOnZero);
    return RoundedWriters[precision](out, minus, rounded, width, format.DecimalSeparator);
}
/// WriteFixed for the values that the shortcut does not decide.
char* WriteWithoutShortcut(char* out, double value, int width, int precision,
                           const RealFormat& format);

}  // namespace number_format_detail

/// AppendFixed into out, which has room for FixedCapacity(width, separator bytes) bytes;
/// returns the end of the text. The shortcut's test is inline, so that callers with constant
/// precisions get it folded.
inline char* WriteFixed(char* out, double value, int width, int precision,
                        const RealFormat& format) {
    using namespace number_format_detail;
    if (std::isfinite(value) && precision >= 0 && precision <= ShortcutMaxPrecision &&
        format.SignificantDigits >= 17 && format.SignificantDigits <= MaxSignificantDigits) {
        const double magnitude = std::fabs(value);
        const double power = PowersOfTen[precision];
        const double scaled = magnitude * power;
        if (scaled < ShortcutLimit) {
            // scaled is within 2^-53 (relative) of the exact product, and the 17-digit
            // expansion within 0.5e-16 of the exact value: a fraction farther than 2^-50 from
            // one half rounds the same way in every path.
            // Truncation is floor here and exact below ShortcutLimit.
            auto rounded = static_cast<uint64_t>(scaled);
            const double fraction = scaled - static_cast<double>(rounded);
            if (std::fabs(fraction - 0.5) > scaled * 0x1p-50) {
                if (fraction > 0.5) ++rounded;
                return WriteShortcut(out, std::signbit(value), rounded, width, precision, format);
            }
            if (fraction == 0.5 && std::fma(magnitude, power, -scaled) == 0) {
                // An exact tie has at most 14 significant digits, so every expansion keeps it.
                return WriteShortcut(out, std::signbit(value), rounded + 1, width, precision,
                                     format);
            }
        }
    }
    return WriteWithoutShortcut(out, value, width, precision, format);
}

/// AppendFixed by way of the decimal expansion alone, for every value; the reference for the
/// shortcut.
void AppendFixedPlain(std::string& out, double value, int width, int precision,
                      const RealFormat& format);
