// Scanning of the numbers a report prints: right-aligned integers and reals in fixed notation.
// Each scanner takes the rest of a line as [p, end) and returns where it stopped, or nullptr when
// the text there is not such a number.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace plot::scan {

/// Powers of ten that are exact doubles.
inline constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

inline const char* SkipBlanks(const char* p, const char* end) {
    while (p != end && *p == ' ') ++p;
    return p;
}

/// The literal text, exactly.
inline const char* Literal(const char* p, const char* end, std::string_view text) {
    if (static_cast<std::size_t>(end - p) < text.size()) return nullptr;
    return std::memcmp(p, text.data(), text.size()) == 0 ? p + text.size() : nullptr;
}

/// Blanks, then a positive decimal integer of at most 31 bits.
inline const char* PositiveInteger(const char* p, const char* end, int32_t& value) {
    p = SkipBlanks(p, end);
    const char* start = p;
    int64_t n = 0;
    while (p != end && IsDigit(*p) && p - start < 11) n = n * 10 + (*p++ - '0');
    if (p == start || n < 1 || n > std::numeric_limits<int32_t>::max()) return nullptr;
    if (p != end && IsDigit(*p)) return nullptr;
    value = static_cast<int32_t>(n);
    return p;
}

/// What the report prints for values that are not finite.
inline const char* NonFinite(const char* p, const char* end, double& value) {
    bool negative = p != end && *p == '-';
    const char* q = negative ? p + 1 : p;
    if (const char* after = Literal(q, end, "inf")) {
        value = negative ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
        return after;
    }
    if (const char* after = Literal(p, end, "nan")) {
        value = std::numeric_limits<double>::quiet_NaN();
        return after;
    }
    return nullptr;
}

/// Blanks, then a real as "%.*f" prints it: an optional minus, digits, a point and digits.
inline const char* Fixed(const char* p, const char* end, double& value) {
    p = SkipBlanks(p, end);
    const char* start = p;
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const char* digitsAt = p;
    uint64_t mantissa = 0;
    while (p != end && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
    const auto integerDigits = p - digitsAt;
    if (integerDigits == 0) return NonFinite(start, end, value);
    if (p == end || *p != '.') return nullptr;
    const char* decimalsAt = ++p;
    while (p != end && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
    const auto decimals = p - decimalsAt;
    if (decimals == 0) return nullptr;
    // With at most 15 digits the mantissa and the power are exact, so that one division rounds
    // correctly; longer numbers go the general way.
    if (integerDigits + decimals <= 15) {
        const double magnitude = static_cast<double>(mantissa) / ExactPowersOfTen[decimals];
        value = negative ? -magnitude : magnitude;
        return p;
    }
    auto [after, error] = std::from_chars(start, p, value);
    return error == std::errc() && after == p ? p : nullptr;
}

}  // namespace plot::scan
