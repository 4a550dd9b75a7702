// Magnitudes and phases of complex values.
#include "quorel/quorel.h"

#include <cmath>
#include <cstddef>

#include "quorel/export.hpp"

QUOREL_API int32_t CalcComplexABS(const QuorelComplex* values, double* out, int32_t count) {
    if (values == nullptr || out == nullptr || count < 0) return -1;
    const auto n = static_cast<std::size_t>(count);
    // std::hypot rather than sqrt(re*re + im*im): the squares overflow above about 1e154 and
    // vanish below about 1e-154, while hypot stays within an ulp over the whole range.
    for (std::size_t i = 0; i < n; ++i) out[i] = std::hypot(values[i].re, values[i].im);
    return 0;
}

QUOREL_API int32_t CalcComplexARG(const QuorelComplex* values, double* out, int32_t count) {
    if (values == nullptr || out == nullptr || count < 0) return -1;
    const auto n = static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < n; ++i) out[i] = std::atan2(values[i].im, values[i].re);
    return 0;
}
