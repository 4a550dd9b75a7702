#include "analysis/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace {

// Enough for DBL_MAX scaled by 10^MaxPrecision: 309 integer digits and the decimals.
constexpr std::size_t DigitCapacity = 309 + MaxPrecision + 2;

// Values scaled by 10^precision below this bound take the shortcut; the bound keeps the
// scaled integer and its fraction exact in a double and the tie test below sound.
constexpr double ShortcutLimit = 0x1p40;
// Decimals up to which the power of ten is exact and the shortcut applies.
constexpr int ShortcutMaxPrecision = 9;
// Separators up to this many bytes are written by the shortcut's own layout.
constexpr std::size_t MaxShortcutSeparator = 8;
constexpr std::array<double, ShortcutMaxPrecision + 1> PowersOfTen = {1e0, 1e1, 1e2, 1e3, 1e4,
                                                                      1e5, 1e6, 1e7, 1e8, 1e9};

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

// Two decimal digits for each value below 100.
constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes value's digits so that they end just before end, at least minDigits of them with
// leading zeros; returns where they begin.
char* WriteDigitsBackward(char* end, uint32_t value, int minDigits) {
    char* p = end;
    while (value >= 100) {
        p -= 2;
        std::copy_n(&DigitPairs[2 * (value % 100)], 2, p);
        value /= 100;
    }
    if (value >= 10) {
        p -= 2;
        std::copy_n(&DigitPairs[2 * value], 2, p);
    } else {
        *--p = static_cast<char>('0' + value);
    }
    while (end - p < minDigits) *--p = '0';
    return p;
}

// AppendScaled for a scaled magnitude that fits 64 bits, written from the last digit backwards.
void AppendRounded(std::string& out, bool negative, uint64_t scaled, int width, int precision,
                   const RealFormat& format) {
    const std::string_view separator = format.DecimalSeparator;
    if (separator.size() > MaxShortcutSeparator) {
        std::array<char, 24> digits;
        auto result = std::to_chars(digits.data(), digits.data() + digits.size(), scaled);
        return AppendScaled(
            out, negative,
            std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())),
            width, precision, format);
    }
    const bool minus = negative && (scaled != 0 || format.MinusOnZero);
    // 20 digits, the separator, the sign.
    std::array<char, 24 + MaxShortcutSeparator> text;
    char* const end = text.data() + text.size();
    char* p = end;
    if (precision > 0) {
        const auto power = static_cast<uint64_t>(PowersOfTen[static_cast<std::size_t>(precision)]);
        p = WriteDigitsBackward(p, static_cast<uint32_t>(scaled % power), precision);
        scaled /= power;
        p -= separator.size();
        std::copy(separator.begin(), separator.end(), p);
    }
    if (scaled >= 1000000000) {
        p = WriteDigitsBackward(p, static_cast<uint32_t>(scaled % 1000000000), 9);
        scaled /= 1000000000;
    }
    p = WriteDigitsBackward(p, static_cast<uint32_t>(scaled), 1);
    if (minus) *--p = '-';
    const auto bytes = static_cast<int>(end - p);
    int columns = bytes;
    if (precision > 0 && separator.size() != 1) {
        columns += Columns(separator) - static_cast<int>(separator.size());
    }
    AppendPadding(out, width - columns);
    out.append(p, static_cast<std::size_t>(bytes));
}

int ClampPrecision(int precision) { return std::clamp(precision, 0, MaxPrecision); }

}  // namespace

void AppendInteger(std::string& out, int64_t value, int width) {
    std::array<char, 24> text;
    auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    int length = static_cast<int>(result.ptr - text.data());
    AppendPadding(out, width - length);
    out.append(text.data(), static_cast<std::size_t>(length));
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
    if (std::isfinite(value) && precision >= 0 && precision <= ShortcutMaxPrecision &&
        format.SignificantDigits >= 17 && format.SignificantDigits <= MaxSignificantDigits) {
        const double magnitude = std::fabs(value);
        const double power = PowersOfTen[static_cast<std::size_t>(precision)];
        const double scaled = magnitude * power;
        if (scaled < ShortcutLimit) {
            // scaled is within 2^-53 (relative) of the exact product, and the 17-digit
            // expansion within 0.5e-16 of the exact value: a fraction farther than 2^-50 from
            // one half rounds the same way in every path.
            // Truncation is floor here and exact below ShortcutLimit.
            auto rounded = static_cast<uint64_t>(scaled);
            const double fraction = scaled - static_cast<double>(rounded);
            bool decided = std::fabs(fraction - 0.5) > scaled * 0x1p-50;
            if (decided) {
                if (fraction > 0.5) ++rounded;
            } else if (fraction == 0.5 && std::fma(magnitude, power, -scaled) == 0) {
                // An exact tie has at most 14 significant digits, so every expansion keeps it.
                ++rounded;
                decided = true;
            }
            if (decided)
                return AppendRounded(out, std::signbit(value), rounded, width, precision, format);
        }
    }
    AppendFixedPlain(out, value, width, precision, format);
}
