// The numbers of a report as its exports write them, in C notation whatever the locale: the
// columns of a bin and their text, shared by every CSV and JSON export of a report.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "report/levels.h"
#include "report/report.h"

namespace report {

/// The CSV's columns and the JSON's keys of a bin, in order.
inline constexpr const char* BinColumns[] = {"bin",        "frequency_hz", "amplitude1",
                                             "amplitude2", "level1_dbfs",  "level2_dbfs",
                                             "phase1_deg", "phase2_deg",   "phase_difference_deg"};

/// Appends text to a string in C notation: the export never takes the locale's separator.
class NumberWriter {
  public:
    explicit NumberWriter(std::string& out, bool json) : out_(out), json_(json) {}

    /// value with exactly decimals decimals, as the report prints it.
    void Fixed(double value, int decimals) {
        if (NonFinite(value)) return;
        // A printed amplitude may be as large as a double: room for 309 digits and the decimals.
        char buffer[400];
        char* const end = buffer + sizeof buffer;
        if (std::fabs(value) < LargestExact) {
            if (SmallFixed(value, decimals)) return;
            out_.append(buffer,
                        std::to_chars(buffer, end, value, std::chars_format::fixed, decimals).ptr);
            return;
        }
        // The report printed at most 17 significant digits and then zeros: the shortest digits
        // that read back to the value, moved to the exponent's place.
        const std::string_view text(
            buffer, std::to_chars(buffer, end, value, std::chars_format::scientific).ptr);
        const std::size_t e = text.find('e');
        const int exponent = std::stoi(std::string(text.substr(e + 1)));
        std::string digits;
        for (const char c : text.substr(0, e)) {
            if (c >= '0' && c <= '9') digits += c;
        }
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() > whole + static_cast<std::size_t>(decimals)) {
            out_.append(buffer,
                        std::to_chars(buffer, end, value, std::chars_format::fixed, decimals).ptr);
            return;
        }
        digits.resize(whole + static_cast<std::size_t>(decimals), '0');
        if (value < 0) out_ += '-';
        out_.append(digits, 0, whole);
        out_ += '.';
        out_.append(digits, whole);
    }

    /// value in the fewest digits that read back to it.
    void Shortest(double value) {
        if (NonFinite(value)) return;
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out_.append(buffer, result.ptr);
    }

    void Integer(int64_t value) {
        char buffer[24];
        out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    }

  private:
    /// Below this a double holds every number of six decimals apart from its neighbours.
    static constexpr double LargestExact = 1e9;

    /// The digits of value below LargestExact with decimals (at most 6) decimals, as the whole
    /// number value * 10^decimals, which is what the correctly rounded fixed notation gives
    /// wherever that product is clearly off a half: a printed number read back always is, and
    /// the whole numbers are written several times faster than the general conversion. False,
    /// with nothing written, where it is not.
    bool SmallFixed(double value, int decimals) {
        static constexpr double Scales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
        if (decimals < 0 || decimals > 6) return false;
        const double scaled = std::fabs(value) * Scales[decimals];
        const double whole = std::nearbyint(scaled);
        // The product's own rounding is at most 1/16 here (below 2^50).
        if (std::fabs(scaled - whole) > 0.4) return false;
        auto digits = static_cast<uint64_t>(whole);
        char buffer[32];
        char* at = buffer + sizeof buffer;
        for (int place = 0; place < decimals; ++place, digits /= 10) {
            *--at = static_cast<char>('0' + digits % 10);
        }
        if (decimals > 0) *--at = '.';
        do {
            *--at = static_cast<char>('0' + digits % 10);
            digits /= 10;
        } while (digits > 0);
        // Negative values and a negative zero keep their sign, as the fixed notation does.
        if (std::signbit(value)) *--at = '-';
        out_.append(at, buffer + sizeof buffer);
        return true;
    }

    /// JSON has no infinities and no NaN: null stands for them there.
    bool NonFinite(double value) {
        if (std::isfinite(value)) return false;
        if (json_) {
            out_ += "null";
        } else {
            out_ += std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
        }
        return true;
    }

    std::string& out_;
    bool json_;
};

/// The numbers of one bin in the order of BinColumns; before each, separate(i) writes what goes
/// between them (a comma, or a JSON key).
template <class Separate>
void AppendBin(NumberWriter& number, const Report& report, double gain, const DataLogLine& line,
               Separate separate) {
    separate(0), number.Integer(line.Bin);
    separate(1), number.Shortest(report.BinWidth() * line.Bin);
    separate(2), number.Fixed(line.Amplitude1, 6);
    separate(3), number.Fixed(line.Amplitude2, 6);
    separate(4), number.Shortest(LevelDbfs(line.Amplitude1, gain));
    separate(5), number.Shortest(LevelDbfs(line.Amplitude2, gain));
    separate(6), number.Fixed(line.Phase1, 5);
    separate(7), number.Fixed(line.Phase2, 5);
    separate(8), number.Fixed(WrapDegrees(line.PhaseDifference), 5);
}

}  // namespace report
