#include "report/export_numbers.h"

#include <string_view>

namespace report::digits {

char* LargeFixed(char* at, double value, int decimals) {
    // The report printed at most 17 significant digits and then zeros: the shortest digits
    // that read back to the value, moved to the exponent's place.
    char buffer[NumberChars];
    char* const end = buffer + sizeof buffer;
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
        return std::to_chars(at, at + NumberChars, value, std::chars_format::fixed, decimals).ptr;
    }
    digits.resize(whole + static_cast<std::size_t>(decimals), '0');
    if (value < 0) *at++ = '-';
    at = std::copy_n(digits.data(), whole, at);
    *at++ = '.';
    return std::copy(digits.begin() + static_cast<std::ptrdiff_t>(whole), digits.end(), at);
}

}  // namespace report::digits
