// Checks the report's number formatter on arbitrary doubles, widths, precisions and formats
// against a slow reference built on the exact decimal expansion of the double, which glibc's
// printf writes in full: a double is a binary fraction, so its expansion ends within 1074
// decimals.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "analysis/number_format_internal.h"

namespace {

// More decimals than any double's exact expansion has.
constexpr int ExactDecimals = 1100;

/// The input, read a byte at a time; zeros once it runs out.
class Input {
  public:
    Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint64_t Word() {
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value = value << 8 | Byte();
        return value;
    }

  private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

/// Adds one to a string of decimal digits, growing it by a digit on a carry out.
void Increment(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

std::string WithoutLeadingZeros(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

int Columns(std::string_view text) {
    int columns = 0;
    for (char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

std::string PadLeft(const std::string& text, int width) {
    const int columns = Columns(text);
    return columns >= width ? text
                            : std::string(static_cast<std::size_t>(width - columns), ' ') + text;
}

/// The reference: the exact expansion, correctly rounded (ties to even) to the significant
/// digits, then rounded half away from zero at the precision, then laid out.
std::string Reference(double value, int width, int precision, const RealFormat& format) {
    if (std::isnan(value)) return PadLeft("nan", width);
    if (std::isinf(value)) return PadLeft(value < 0 ? "-inf" : "inf", width);
    precision = precision < 0 ? 0 : precision > MaxPrecision ? MaxPrecision : precision;
    int significant = format.SignificantDigits;
    significant = significant < 1                      ? 1
                  : significant > MaxSignificantDigits ? MaxSignificantDigits
                                                       : significant;
    const bool negative = std::signbit(value);

    char exact[ExactDecimals + 400];
    std::snprintf(exact, sizeof exact, "%.*f", ExactDecimals, std::fabs(value));
    const std::string text(exact);
    const std::size_t point = text.find('.');
    const std::string all = text.substr(0, point) + text.substr(point + 1);

    // mantissa x 10^exponent is the value rounded to `significant` digits.
    std::string mantissa = "0";
    long exponent = 0;
    const std::size_t first = all.find_first_not_of('0');
    if (first != std::string::npos) {
        const std::size_t end = first + static_cast<std::size_t>(significant);
        std::string kept = all.substr(first, significant);
        kept.append(end > all.size() ? end - all.size() : 0, '0');
        const std::string rest = end < all.size() ? all.substr(end) : "";
        bool up = false;
        if (!rest.empty() && rest[0] > '5') up = true;
        if (!rest.empty() && rest[0] == '5') {
            const bool beyondHalf = rest.find_first_not_of('0', 1) != std::string::npos;
            up = beyondHalf || (kept.back() - '0') % 2 != 0;
        }
        if (up) Increment(kept);
        mantissa = kept;
        exponent = static_cast<long>(point) - static_cast<long>(end);
    }

    // Half away from zero at 10^-precision.
    std::string scaled;
    const long shift = exponent + precision;
    if (shift >= 0) {
        scaled = mantissa + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        const long keep = static_cast<long>(mantissa.size()) + shift;
        const char dropped = keep >= 0 ? mantissa[static_cast<std::size_t>(keep)] : '0';
        scaled = keep > 0 ? mantissa.substr(0, static_cast<std::size_t>(keep)) : "0";
        if (dropped >= '5') Increment(scaled);
    }
    scaled = WithoutLeadingZeros(scaled);

    const bool minus = negative && (scaled != "0" || format.MinusOnZero);
    if (scaled.size() <= static_cast<std::size_t>(precision)) {
        scaled.insert(0, static_cast<std::size_t>(precision) + 1 - scaled.size(), '0');
    }
    const std::size_t integerDigits = scaled.size() - static_cast<std::size_t>(precision);
    std::string out = minus ? "-" : "";
    out += scaled.substr(0, integerDigits);
    if (precision > 0) {
        out += format.DecimalSeparator;
        out += scaled.substr(integerDigits);
    }
    return PadLeft(out, width);
}

void Fail(const char* what, double value, int width, int precision, const RealFormat& format,
          const std::string& got, const std::string& expected) {
    std::fprintf(stderr,
                 "%s differs: value %a (%.17g) width %d precision %d digits %d minus-on-zero %d "
                 "separator '%.*s'\n  got      '%s'\n  expected '%s'\n",
                 what, value, value, width, precision, format.SignificantDigits, format.MinusOnZero,
                 static_cast<int>(format.DecimalSeparator.size()), format.DecimalSeparator.data(),
                 got.c_str(), expected.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Input input(data, size);
    const uint64_t bits = input.Word();
    const int width = input.Byte() % 64;
    const int precision = input.Byte() % (MaxPrecision + 4) - 1;
    const uint8_t digits = input.Byte();
    const uint8_t style = input.Byte();
    const int8_t ulps = static_cast<int8_t>(input.Byte());

    static constexpr std::string_view Separators[] = {".", ",", "\xD9\xAB", "<decimal>"};
    RealFormat format;
    format.SignificantDigits = digits & 0x80 ? 17 + (digits & 1) : digits % 24 - 1;
    format.MinusOnZero = (style & 1) != 0;
    format.DecimalSeparator = Separators[(style >> 1) % 4];

    double value;
    if (style & 0x10) {
        // Near a tie at the precision: (k + 1/2) / 10^precision, moved by a few units in the
        // last place, where the rounding paths are hardest to get right.
        const int decimals = precision < 0 ? 0 : precision > 12 ? 12 : precision;
        const double k = static_cast<double>(bits % (uint64_t{1} << 44));
        value = (k + 0.5) / std::pow(10.0, decimals);
        const double toward = ulps < 0 ? -INFINITY : INFINITY;
        for (int i = 0; i < std::abs(ulps) % 8; ++i) value = std::nextafter(value, toward);
        if (style & 0x20) value = -value;
    } else {
        std::memcpy(&value, &bits, sizeof value);
    }

    const std::string expected = Reference(value, width, precision, format);
    std::string fast, plain;
    AppendFixed(fast, value, width, precision, format);
    AppendFixedPlain(plain, value, width, precision, format);
    if (plain != expected)
        Fail("AppendFixedPlain", value, width, precision, format, plain, expected);
    if (fast != expected) Fail("AppendFixed", value, width, precision, format, fast, expected);

    const auto integer = static_cast<int64_t>(bits);
    char printed[64];
    std::snprintf(printed, sizeof printed, "%*" PRId64, width, integer);
    std::string appended;
    AppendInteger(appended, integer, width);
    if (appended != printed) {
        std::fprintf(stderr, "AppendInteger differs: '%s' / '%s'\n", appended.c_str(), printed);
        std::abort();
    }
    return 0;
}
