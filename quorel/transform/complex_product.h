// The complex product that every table and pass of the transform uses.
#pragma once

#include "quorel/quorel.h"

namespace quorel {

/// a times b. The tables and passes all multiply in this one order of operations, so that a
/// value computed twice is the same to the bit.
inline QuorelComplex Times(const QuorelComplex& a, const QuorelComplex& b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

/// The complex conjugate of a.
inline QuorelComplex Conjugate(const QuorelComplex& a) { return {a.re, -a.im}; }

}  // namespace quorel
