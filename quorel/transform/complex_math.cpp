// Magnitudes and phases of complex values.
#include "quorel/quorel.h"

#include <cmath>
#include <cstddef>

#include "quorel/export.h"

namespace {

// Magnitudes within these bounds come from squares that neither overflow nor lose bits to
// underflow, so sqrt(re*re + im*im) is within an ulp of the exact value there.
constexpr double SmallestPlain = 0x1p-500;
constexpr double LargestPlain = 0x1p500;

// |re + i im|: the plain square root where it is exact enough, std::hypot (slow in the C
// library, but safe at both ends of the range and for infinities and NaN) elsewhere.
inline double Magnitude(double re, double im) {
    const double plain = std::sqrt(re * re + im * im);
    if (plain >= SmallestPlain && plain <= LargestPlain) return plain;
    return std::hypot(re, im);
}

}  // namespace

QUOREL_API int32_t CalcComplexABS(const QuorelComplex* values, double* out, int32_t count) {
    if (values == nullptr || out == nullptr || count < 0) return -1;
    const auto n = static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < n; ++i) out[i] = Magnitude(values[i].re, values[i].im);
    return 0;
}

QUOREL_API int32_t CalcComplexARG(const QuorelComplex* values, double* out, int32_t count) {
    if (values == nullptr || out == nullptr || count < 0) return -1;
    const auto n = static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < n; ++i) out[i] = std::atan2(values[i].im, values[i].re);
    return 0;
}
