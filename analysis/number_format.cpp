#include "analysis/number_format.h"
#include "analysis/number_format_internal.h"
#include "base/digit_pairs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace {

// Values scaled by 10^precision below this bound take the shortcut; the bound keeps the
// scaled integer and its fraction exact in a double and the tie test sound.
constexpr double ShortcutLimit = 0x1p40;
// Decimals up to which the power of ten is exact and the shortcut applies.
constexpr int ShortcutMaxPrecision = 9;
constexpr double PowersOfTen[ShortcutMaxPrecision + 1] = {1e0, 1e1, 1e2, 1e3, 1e4,
                                                          1e5, 1e6, 1e7, 1e8, 1e9};

// Separators up to this many bytes are written by the shortcut's own layout.
constexpr std::size_t MaxShortcutSeparator = 8;

// Enough for DBL_MAX scaled by 10^MaxPrecision: 309 integer digits and the decimals.
constexpr std::size_t DigitCapacity = 309 + MaxPrecision + 2;

int Columns(std::string_view text) {
    // UTF-8 continuation bytes take no column of their own.
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

void AppendPadding(std::string& out, int count) {
    if (count > 0) out.append(static_cast<std::size_t>(count), ' ');
}

void AppendNonFinite(std::string& out, double value, int width) {
    std::string_view text = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    AppendPadding(out, width - static_cast<int>(text.size()));
    out.append(text);
}

// scaled: the magnitude times 10^precision, rounded, as digits without leading zeros ("0" for
// zero). Lays it out with sign, integer part, separator and decimals, right-aligned.
void AppendScaled(std::string& out, bool negative, std::string_view scaled, int width,
                  int precision, const RealFormat& format) {
    bool allZero = scaled == "0";
    bool minus = negative && (!allZero || format.MinusOnZero);
    int digits = static_cast<int>(scaled.size());
    int integerDigits = std::max(digits - precision, 1);
    int columns = (minus ? 1 : 0) + integerDigits;
    if (precision > 0) columns += Columns(format.DecimalSeparator) + precision;
    AppendPadding(out, width - columns);
    if (minus) out.push_back('-');
    if (digits > precision) {
        out.append(scaled.substr(0, static_cast<std::size_t>(digits - precision)));
    } else {
        out.push_back('0');
    }
    if (precision == 0) return;
    out.append(format.DecimalSeparator);
    if (digits < precision) {
        out.append(static_cast<std::size_t>(precision - digits), '0');
        out.append(scaled);
    } else {
        out.append(scaled.substr(static_cast<std::size_t>(digits - precision)));
    }
}

using base::DigitPairs;

// Writes all digits of value so that they end just before end.
void WriteDigitsBefore(char* end, uint64_t value) {
    while (value >= 100) {
        end -= 2;
        std::memcpy(end, &DigitPairs[2 * (value % 100)], 2);
        value /= 100;
    }
    if (value >= 10) {
        std::memcpy(end - 2, &DigitPairs[2 * value], 2);
    } else {
        end[-1] = static_cast<char>('0' + value);
    }
}

// Writes exactly Digits digits of value (below 10^Digits), with leading zeros, from out on.
template <int Digits>
void WriteFixedDigits(char* out, uint32_t value) {
    char* p = out + Digits;
    for (int pair = 0; pair < Digits / 2; ++pair) {
        p -= 2;
        std::memcpy(p, &DigitPairs[2 * (value % 100)], 2);
        value /= 100;
    }
    if constexpr (Digits % 2 != 0) p[-1] = static_cast<char>('0' + value);
}

constexpr std::array<uint64_t, 20> PowersOfTenInteger = [] {
    std::array<uint64_t, 20> powers{};
    uint64_t power = 1;
    for (uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// Decimal digits of value, from its bit width: 1233 / 4096 is just above log10(2). The lowest
// bit, set, changes no digit count but gives 0 its one digit.
int DigitCount(uint64_t value) {
    value |= 1;
    const int estimate = static_cast<int>((std::bit_width(value) * 1233) >> 12);
    return estimate + (value >= PowersOfTenInteger[static_cast<std::size_t>(estimate)] ? 1 : 0);
}

constexpr char Spaces[] = "                ";
constexpr int SpacesWidth = sizeof Spaces - 1;

// Lays out scaled, the rounded magnitude times 10^Precision that fits 64 bits, with padding,
// sign, separator (at most MaxShortcutSeparator bytes) and decimals, each at its final place.
// The decimals are split off by a constant divisor, which the compiler turns into a
// multiplication.
template <int Precision>
char* WriteRounded(char* out, bool minus, uint64_t scaled, int width, std::string_view separator) {
    constexpr auto power = static_cast<uint64_t>(PowersOfTen[Precision]);
    const uint64_t integer = scaled / power;
    const int integerDigits = DigitCount(integer);
    int columns = (minus ? 1 : 0) + integerDigits;
    if constexpr (Precision > 0) {
        columns += Precision + (separator.size() == 1 ? 1 : Columns(separator));
    }
    if (columns < width) {
        // The room for the text (FixedCapacity) always holds a whole run of spaces.
        if (width <= SpacesWidth) {
            std::memcpy(out, Spaces, SpacesWidth);
        } else {
            std::memset(out, ' ', static_cast<std::size_t>(width - columns));
        }
        out += width - columns;
    }
    if (minus) *out++ = '-';
    out += integerDigits;
    WriteDigitsBefore(out, integer);
    if constexpr (Precision > 0) {
        if (separator.size() == 1) {
            *out++ = separator[0];
        } else {
            std::memcpy(out, separator.data(), separator.size());
            out += separator.size();
        }
        WriteFixedDigits<Precision>(out, static_cast<uint32_t>(scaled % power));
        out += Precision;
    }
    return out;
}

// Copies text (bytes bytes, columns columns wide) right-aligned in width columns.
char* PlaceRightAligned(char* out, const char* text, std::size_t bytes, int columns, int width) {
    if (columns < width) {
        const auto padding = static_cast<std::size_t>(width - columns);
        std::memset(out, ' ', padding);
        out += padding;
    }
    std::memcpy(out, text, bytes);
    return out + bytes;
}

// Writes text, built by append into a string, to out; for the paths that are rarely taken.
template <typename Append>
char* WriteAppended(char* out, Append append) {
    std::string text;
    append(text);
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

int ClampPrecision(int precision) { return std::clamp(precision, 0, MaxPrecision); }

// The shortcut's layout for a separator longer than MaxShortcutSeparator bytes.
char* WriteShortcutWide(char* out, bool negative, uint64_t rounded, int width, int precision,
                        const RealFormat& format) {
    return WriteAppended(out, [&](std::string& text) {
        std::array<char, 24> digits;
        auto result = std::to_chars(digits.data(), digits.data() + digits.size(), rounded);
        AppendScaled(
            text, negative,
            std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())),
            width, precision, format);
    });
}

// The shortcut's layout of rounded, the magnitude times 10^Precision rounded half away from
// zero.
template <int Precision>
char* WriteShortcut(char* out, bool negative, uint64_t rounded, int width,
                    const RealFormat& format) {
    if (format.DecimalSeparator.size() > MaxShortcutSeparator) {
        return WriteShortcutWide(out, negative, rounded, width, Precision, format);
    }
    const bool minus = negative && (rounded != 0 || format.MinusOnZero);
    return WriteRounded<Precision>(out, minus, rounded, width, format.DecimalSeparator);
}

// WriteFixed for the values that the shortcut does not decide, and for every precision above
// ShortcutMaxPrecision.
char* WritePlain(char* out, double value, int width, int precision, const RealFormat& format) {
    return WriteAppended(
        out, [&](std::string& text) { AppendFixedPlain(text, value, width, precision, format); });
}

// WriteFixed for one precision up to ShortcutMaxPrecision, whose power of ten is exact.
template <int Precision>
char* WriteFixedAt(char* out, double value, int width, const RealFormat& format) {
    if (std::isfinite(value) && format.SignificantDigits >= 17 &&
        format.SignificantDigits <= MaxSignificantDigits) {
        const double magnitude = std::fabs(value);
        constexpr double power = PowersOfTen[Precision];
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
                return WriteShortcut<Precision>(out, std::signbit(value), rounded, width, format);
            }
            if (fraction == 0.5 && std::fma(magnitude, power, -scaled) == 0) {
                // An exact tie has at most 14 significant digits, so every expansion keeps it.
                return WriteShortcut<Precision>(out, std::signbit(value), rounded + 1, width,
                                                format);
            }
        }
    }
    return WritePlain(out, value, width, Precision, format);
}

// The WriteFixedAt of each precision up to ShortcutMaxPrecision.
using FixedWriter = char* (*)(char* out, double value, int width, const RealFormat& format);
constexpr FixedWriter FixedWriters[ShortcutMaxPrecision + 1] = {
    WriteFixedAt<0>, WriteFixedAt<1>, WriteFixedAt<2>, WriteFixedAt<3>, WriteFixedAt<4>,
    WriteFixedAt<5>, WriteFixedAt<6>, WriteFixedAt<7>, WriteFixedAt<8>, WriteFixedAt<9>};

}  // namespace

char* WriteInteger(char* out, int64_t value, int width) {
    std::array<char, 24> text;
    auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    const auto bytes = static_cast<std::size_t>(result.ptr - text.data());
    return PlaceRightAligned(out, text.data(), bytes, static_cast<int>(bytes), width);
}

void AppendInteger(std::string& out, int64_t value, int width) {
    const std::size_t start = out.size();
    out.resize(start + IntegerCapacity(width));
    char* end = WriteInteger(out.data() + start, value, width);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void AppendFixedPlain(std::string& out, double value, int width, int precision,
                      const RealFormat& format) {
    if (!std::isfinite(value)) return AppendNonFinite(out, value, width);
    precision = ClampPrecision(precision);
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0) return AppendScaled(out, negative, "0", width, precision, format);

    const int significant = std::clamp(format.SignificantDigits, 1, MaxSignificantDigits);
    // d.ddd...e±XX: the correctly rounded expansion to `significant` digits.
    std::array<char, MaxSignificantDigits + 16> expansion;
    auto written = std::to_chars(expansion.data(), expansion.data() + expansion.size(), magnitude,
                                 std::chars_format::scientific, significant - 1);
    const char* begin = expansion.data();
    const char* end = written.ptr;
    const char* e = std::find(begin, end, 'e');
    int exponent = 0;
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, end, exponent);

    std::array<char, DigitCapacity> digits;
    int count = 0;
    digits[count++] = expansion[0];
    for (const char* p = expansion.data() + 2; p < e; ++p) digits[count++] = *p;

    // The decimal at 10^-precision is digit number `kept` - 1 of the expansion.
    const int kept = exponent + precision + 1;
    if (kept >= count) {
        std::fill(digits.begin() + count, digits.begin() + kept, '0');
        return AppendScaled(out, negative, std::string_view(digits.data(), kept), width, precision,
                            format);
    }
    if (kept < 0) return AppendScaled(out, negative, "0", width, precision, format);
    const bool roundUp = digits[kept] >= '5';
    int length = kept;
    if (roundUp) {
        int i = length - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            // All nines (or nothing kept): the carry adds a leading digit.
            std::copy_backward(digits.begin(), digits.begin() + length,
                               digits.begin() + length + 1);
            digits[0] = '1';
            ++length;
        }
    }
    if (length == 0) return AppendScaled(out, negative, "0", width, precision, format);
    AppendScaled(out, negative, std::string_view(digits.data(), length), width, precision, format);
}

void AppendFixed(std::string& out, double value, int width, int precision,
                 const RealFormat& format) {
    const std::size_t start = out.size();
    out.resize(start + FixedCapacity(width, format.DecimalSeparator.size()));
    char* end = WriteFixed(out.data() + start, value, width, precision, format);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

char* WriteFixed(char* out, double value, int width, int precision, const RealFormat& format) {
    if (precision >= 0 && precision <= ShortcutMaxPrecision) {
        return FixedWriters[precision](out, value, width, format);
    }
    return WritePlain(out, value, width, precision, format);
}
