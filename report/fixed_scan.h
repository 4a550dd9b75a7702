// Scanning of the numbers a report prints: right-aligned integers and reals in fixed notation.
// Each scanner takes the rest of a line as [p, end) and returns where it stopped, or nullptr when
// the text there is not such a number.
#pragma once

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace report::scan {

/// Powers of ten that are exact doubles.
inline constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The fields of a data-log line are a few blanks and a few digits each, of lengths that vary
// from line to line: eight bytes at a time, a field costs one or two steps instead of a branch
// per byte that the processor cannot foresee.
inline constexpr bool EightAtATime = std::endian::native == std::endian::little;
inline constexpr uint64_t EachByte(unsigned char c) { return uint64_t{0x0101010101010101} * c; }

inline uint64_t EightBytes(const char* p) {
    uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return bytes;
}

/// How many of the eight bytes (the first in the lowest byte) are digits before the first that
/// is none. A byte that is no digit may carry into the bytes after it, which are not counted.
inline int LeadingDigits(uint64_t bytes) {
    const uint64_t high = bytes & EachByte(0xf0);
    const uint64_t highAfterSix = (bytes + EachByte(0x06)) & EachByte(0xf0);
    const uint64_t notDigits = (high ^ EachByte(0x30)) | (highAfterSix ^ EachByte(0x30));
    return notDigits == 0 ? 8 : std::countr_zero(notDigits) / 8;
}

/// The value of the first count (1 to 8) bytes, which are digits.
inline uint64_t DigitsValue(uint64_t bytes, int count) {
    // The digits to the top bytes: the bytes before them read as leading zeros.
    uint64_t value = (bytes & EachByte(0x0f)) << (8 * (8 - count));
    value = (value * 10 + (value >> 8)) & 0x00ff00ff00ff00ff;
    value = (value * 100 + (value >> 16)) & 0x0000ffff0000ffff;
    return (value * 10000 + (value >> 32)) & 0xffffffff;
}

inline constexpr uint64_t PowersOfTenToEight[] = {1,      10,      100,      1000,     10000,
                                                  100000, 1000000, 10000000, 100000000};

/// The digits at p taken into mantissa (times ten plus the digit, for each); returns where
/// they end.
[[gnu::always_inline]] inline const char* Digits(const char* p, const char* end,
                                                 uint64_t& mantissa) {
    if constexpr (EightAtATime) {
        while (end - p >= 8) {
            const uint64_t bytes = EightBytes(p);
            const int count = LeadingDigits(bytes);
            if (count == 0) return p;
            mantissa = mantissa * PowersOfTenToEight[count] + DigitsValue(bytes, count);
            p += count;
            if (count < 8) return p;
        }
    }
    while (p != end && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
    return p;
}

[[gnu::always_inline]] inline const char* SkipBlanks(const char* p, const char* end) {
    if constexpr (EightAtATime) {
        while (end - p >= 8) {
            const uint64_t others = EightBytes(p) ^ EachByte(' ');
            if (others != 0) return p + std::countr_zero(others) / 8;
            p += 8;
        }
    }
    while (p != end && *p == ' ') ++p;
    return p;
}

/// The literal text, exactly.
[[gnu::always_inline]] inline const char* Literal(const char* p, const char* end,
                                                  std::string_view text) {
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

/// What the report prints for values that are not finite ("inf", "-inf", "nan"; "-nan" as
/// printf writes it too).
inline const char* NonFinite(const char* p, const char* end, double& value) {
    const bool negative = p != end && *p == '-';
    const char* q = negative ? p + 1 : p;
    if (const char* after = Literal(q, end, "inf")) {
        value = negative ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
        return after;
    }
    if (const char* after = Literal(q, end, "nan")) {
        value = std::numeric_limits<double>::quiet_NaN();
        return after;
    }
    return nullptr;
}

/// The decimal separator of the reals of one report: a point in the report file, the user's
/// separator in the window's pane (a comma, or any other short text). It is learnt from the
/// first real that a report prints and then required of every other.
class DecimalSeparator {
  public:
    /// The longest separator taken: a few UTF-8 characters.
    static constexpr std::size_t MaxBytes = 8;

    /// Forgets the separator, so that the next real sets it.
    void Reset() { size_ = 0; }
    /// Sets it to a point, for a text that can only have points.
    void SetPoint() {
        bytes_[0] = '.';
        size_ = 1;
    }
    bool IsPoint() const { return size_ == 1 && bytes_[0] == '.'; }
    bool Known() const { return size_ != 0; }
    std::string_view Text() const { return {bytes_, size_}; }

    /// The separator at p, between a real's digits: where the decimals start, or nullptr.
    [[gnu::always_inline]] const char* After(const char* p, const char* end) {
        if (size_ == 1) return p != end && *p == bytes_[0] ? p + 1 : nullptr;
        return size_ == 0 ? Learn(p, end) : Literal(p, end, Text());
    }

  private:
    // Everything up to the next digit, when it holds no blank and no sign.
    const char* Learn(const char* p, const char* end) {
        const char* q = p;
        while (q != end && !IsDigit(*q) && *q != ' ' && *q != '-' && *q != '+' &&
               static_cast<std::size_t>(q - p) < MaxBytes) {
            ++q;
        }
        if (q == p || q == end || !IsDigit(*q)) return nullptr;
        size_ = static_cast<std::size_t>(q - p);
        std::memcpy(bytes_, p, size_);
        return q;
    }

    char bytes_[MaxBytes] = {};
    std::size_t size_ = 0;
};

/// A real of more digits than a double holds exactly: [start, separatorAt) the sign and the
/// integer digits, [decimalsAt, end) the decimals.
inline const char* Long(const char* start, const char* separatorAt, const char* decimalsAt,
                        const char* end, double& value) {
    // Wider than any real the report prints (the largest double has 309 integer digits).
    char text[512];
    const auto integerBytes = static_cast<std::size_t>(separatorAt - start);
    const auto decimalBytes = static_cast<std::size_t>(end - decimalsAt);
    if (integerBytes + 1 + decimalBytes > sizeof text) return nullptr;
    std::memcpy(text, start, integerBytes);
    text[integerBytes] = '.';
    std::memcpy(text + integerBytes + 1, decimalsAt, decimalBytes);
    const char* textEnd = text + integerBytes + 1 + decimalBytes;
    auto [after, error] = std::from_chars(text, textEnd, value, std::chars_format::fixed);
    if (after != textEnd) return nullptr;
    if (error == std::errc::result_out_of_range) {
        // Too large when an integer digit is not zero, else too small.
        const bool large = std::find_if(start, separatorAt,
                                        [](char c) { return c > '0' && c <= '9'; }) != separatorAt;
        const double magnitude = large ? std::numeric_limits<double>::infinity() : 0.0;
        value = *start == '-' ? -magnitude : magnitude;
    } else if (error != std::errc()) {
        return nullptr;
    }
    return end;
}

/// Blanks, then a real as "%.*f" prints it: an optional minus, digits, the decimal separator and
/// digits; or a value that is not finite. A value beyond the range of a double reads as an
/// infinity.
inline const char* Fixed(const char* p, const char* end, double& value,
                         DecimalSeparator& separator) {
    p = SkipBlanks(p, end);
    const char* start = p;
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const char* digitsAt = p;
    uint64_t mantissa = 0;
    p = Digits(p, end, mantissa);
    const auto integerDigits = p - digitsAt;
    if (integerDigits == 0) return NonFinite(start, end, value);
    const char* separatorAt = p;
    const char* decimalsAt = separator.After(p, end);
    if (decimalsAt == nullptr) return nullptr;
    p = Digits(decimalsAt, end, mantissa);
    const auto decimals = p - decimalsAt;
    if (decimals == 0) return nullptr;
    // With at most 15 digits the mantissa and the power are exact, so that one division rounds
    // correctly; longer numbers go the general way.
    if (integerDigits + decimals <= 15) {
        const double magnitude = static_cast<double>(mantissa) / ExactPowersOfTen[decimals];
        value = negative ? -magnitude : magnitude;
        return p;
    }
    return Long(start, separatorAt, decimalsAt, p, value);
}

}  // namespace report::scan
