// Roots of unity from two small tables.
#pragma once

#include <cstddef>
#include <vector>

#include "quorel/quorel.h"

namespace quorel {

/// exp(-2 pi i q / n) for 0 <= q < n, as the product of a coarse and a fine table of about
/// sqrt(n) exact values each: a few ulps from the exact value, in kilobytes where a full table
/// takes n values. The fine table's length is a power of two, so that an index splits by shift
/// and mask rather than by division.
class UnitRoots {
  public:
    explicit UnitRoots(std::size_t n);
    QuorelComplex operator()(std::size_t q) const {
        return Times(coarse_[q >> shift_], fine_[q & mask_]);
    }

    static QuorelComplex Times(const QuorelComplex& a, const QuorelComplex& b) {
        return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
    }

  private:
    unsigned shift_ = 0;
    std::size_t mask_ = 0;
    std::vector<QuorelComplex> coarse_;
    std::vector<QuorelComplex> fine_;
};

}  // namespace quorel
