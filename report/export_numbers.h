// The numbers of a report as its exports write them, in C notation whatever the locale: the
// columns of a bin and their text, shared by every CSV and JSON export of a report.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "base/digit_pairs.h"
#include "report/levels.h"
#include "report/report.h"

namespace report {

/// The CSV's columns and the JSON's keys of a bin, in order.
inline constexpr const char* BinColumns[] = {"bin",        "frequency_hz", "amplitude1",
                                             "amplitude2", "level1_dbfs",  "level2_dbfs",
                                             "phase1_deg", "phase2_deg",   "phase_difference_deg"};

/// The most bytes one number takes: a printed amplitude may be as large as a double, 309 digits
/// and the decimals.
inline constexpr std::size_t NumberChars = 400;

namespace digits {

/// JSON has no infinities and no NaN: null stands for them there. Writes at at and gives the
/// end, or null when value is finite and nothing was written.
inline char* NonFinite(char* at, double value, bool json) {
    if (std::isfinite(value)) return nullptr;
    const char* text = json ? "null" : std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
    while (*text != '\0') *at++ = *text++;
    return at;
}

/// value (finite, at least LargestExact) with decimals decimals, as the report printed it.
char* LargeFixed(char* at, double value, int decimals);

/// Below this a double holds every number of six decimals apart from its neighbours.
inline constexpr double LargestExact = 1e9;

/// The digits of a finite value below LargestExact with Decimals decimals, as the whole
/// number value * 10^Decimals, which is what the correctly rounded fixed notation gives
/// wherever that product is clearly off a half: a printed number read back always is, and the
/// whole numbers are written several times faster than the general conversion. Null, with
/// nothing written, where it is not.
template <int Decimals>
char* SmallFixed(char* at, double value) {
    static_assert(Decimals >= 0 && Decimals <= 6);
    constexpr uint64_t Power = [] {
        uint64_t power = 1;
        for (int k = 0; k < Decimals; ++k) power *= 10;
        return power;
    }();
    const double scaled = std::fabs(value) * static_cast<double>(Power);
    // Below 2^50 the product's own rounding is at most 1/16 and adding a half is exact; the
    // half rounds up where the nearest even would round down, but an exact half is refused.
    const auto digits = static_cast<uint64_t>(scaled + 0.5);
    if (std::fabs(scaled - static_cast<double>(digits)) > 0.4) return nullptr;
    // Negative values and a negative zero keep their sign, as the fixed notation does.
    if (std::signbit(value)) *at++ = '-';
    at = std::to_chars(at, at + 20, digits / Power).ptr;
    if constexpr (Decimals > 0) {
        *at++ = '.';
        // Two digits a step from the right, which halves the chain of divisions.
        uint64_t fraction = digits % Power;
        char* place = at + Decimals;
        for (int pair = 0; pair < Decimals / 2; ++pair, fraction /= 100) {
            place -= 2;
            std::memcpy(place, base::DigitPairs.data() + 2 * (fraction % 100), 2);
        }
        if constexpr (Decimals % 2 != 0) *--place = static_cast<char>('0' + fraction);
    }
    return at + Decimals;
}

/// value with exactly decimals decimals through the general conversions alone.
inline char* GeneralFixed(char* at, double value, int decimals, bool json) {
    if (char* end = NonFinite(at, value, json)) return end;
    if (std::fabs(value) >= LargestExact) return LargeFixed(at, value, decimals);
    return std::to_chars(at, at + NumberChars, value, std::chars_format::fixed, decimals).ptr;
}

/// value with exactly Decimals decimals, as the report prints it; at most NumberChars bytes.
template <int Decimals>
char* Fixed(char* at, double value, bool json) {
    // Neither NaN nor an infinity is below the bound.
    if (std::fabs(value) < LargestExact) {
        if (char* end = SmallFixed<Decimals>(at, value)) return end;
    }
    return GeneralFixed(at, value, Decimals, json);
}

/// value with exactly decimals decimals, as the report prints it; at most NumberChars bytes.
inline char* Fixed(char* at, double value, int decimals, bool json) {
    switch (decimals) {
        case 0:
            return Fixed<0>(at, value, json);
        case 1:
            return Fixed<1>(at, value, json);
        case 2:
            return Fixed<2>(at, value, json);
        case 3:
            return Fixed<3>(at, value, json);
        case 4:
            return Fixed<4>(at, value, json);
        case 5:
            return Fixed<5>(at, value, json);
        case 6:
            return Fixed<6>(at, value, json);
        default:
            return GeneralFixed(at, value, decimals, json);
    }
}

/// value in the fewest digits that read back to it.
inline char* Shortest(char* at, double value, bool json) {
    if (char* end = NonFinite(at, value, json)) return end;
    return std::to_chars(at, at + NumberChars, value).ptr;
}

inline char* Integer(char* at, int64_t value) { return std::to_chars(at, at + 24, value).ptr; }

}  // namespace digits

/// Appends text to a string in C notation: the export never takes the locale's separator.
class NumberWriter {
  public:
    explicit NumberWriter(std::string& out, bool json) : out_(out), json_(json) {}

    /// value with exactly decimals decimals, as the report prints it.
    void Fixed(double value, int decimals) {
        char buffer[NumberChars];
        out_.append(buffer, digits::Fixed(buffer, value, decimals, json_));
    }

    /// value in the fewest digits that read back to it.
    void Shortest(double value) {
        char buffer[NumberChars];
        out_.append(buffer, digits::Shortest(buffer, value, json_));
    }

    void Integer(int64_t value) {
        char buffer[24];
        out_.append(buffer, digits::Integer(buffer, value));
    }

  private:
    std::string& out_;
    bool json_;
};

/// The most bytes that separate(i, at) may write before a number of a bin.
inline constexpr std::size_t BinSeparatorChars = 32;

/// The most bytes that BinChars writes.
inline constexpr std::size_t BinChars = std::size(BinColumns) * (NumberChars + BinSeparatorChars);

/// Writes the numbers of one bin at at in the order of BinColumns, and gives their end; before
/// each, at = separate(i, at) writes what goes between them (a comma, or a JSON key). json
/// writes null for a number that is not finite.
template <class Separate>
char* WriteBin(char* at, const Report& report, double gain, const DataLogLine& line, bool json,
               Separate separate) {
    at = digits::Integer(separate(0, at), line.Bin);
    at = digits::Shortest(separate(1, at), report.BinWidth() * line.Bin, json);
    at = digits::Fixed<6>(separate(2, at), line.Amplitude1, json);
    at = digits::Fixed<6>(separate(3, at), line.Amplitude2, json);
    at = digits::Shortest(separate(4, at), LevelDbfs(line.Amplitude1, gain), json);
    at = digits::Shortest(separate(5, at), LevelDbfs(line.Amplitude2, gain), json);
    at = digits::Fixed<5>(separate(6, at), line.Phase1, json);
    at = digits::Fixed<5>(separate(7, at), line.Phase2, json);
    return digits::Fixed<5>(separate(8, at), WrapDegrees(line.PhaseDifference), json);
}

/// Appends to a string through a pointer, with room made ahead in steps: Room(bound) gives
/// where at least bound bytes may go, Advance(end) keeps what was written up to end. The
/// string holds the unused room past the text until the writer ends.
class TextCursor {
  public:
    explicit TextCursor(std::string& text) : text_(text), used_(text.size()) {}
    ~TextCursor() { text_.resize(used_); }
    TextCursor(const TextCursor&) = delete;
    TextCursor& operator=(const TextCursor&) = delete;

    char* Room(std::size_t bound) {
        if (text_.size() - used_ < bound) text_.resize(used_ + std::max(bound, StepBytes));
        return text_.data() + used_;
    }
    void Advance(const char* end) { used_ = static_cast<std::size_t>(end - text_.data()); }

  private:
    /// Room is made in steps that stay in the processor's cache until they are written.
    static constexpr std::size_t StepBytes = std::size_t{64} << 10;

    std::string& text_;
    std::size_t used_;
};

}  // namespace report
