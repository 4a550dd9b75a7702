// The two decimal digits of every number below 100, for formatters that write two digits a step.
#pragma once

#include <array>
#include <cstddef>

namespace base {

/// "00" to "99": number k's two digits at places 2k and 2k + 1.
inline constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int k = 0; k < 100; ++k) {
        pairs[static_cast<std::size_t>(2 * k)] = static_cast<char>('0' + k / 10);
        pairs[static_cast<std::size_t>(2 * k + 1)] = static_cast<char>('0' + k % 10);
    }
    return pairs;
}();

}  // namespace base
