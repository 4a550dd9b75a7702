// Roots of unity from two small tables: the one source of twiddles in the transform.
#pragma once

#include <cstddef>
#include <vector>

#include "quorel/quorel.h"
#include "quorel/transform/complex_product.h"

namespace quorel {

/// exp(-2 pi i q / n) for 0 <= q < count, as the product Coarse(q / Step()) * Fine(q % Step())
/// of two tables of exact values (long double angles, rounded once): a few ulps from the exact
/// value, in kilobytes where a full table takes count values.
class UnitRoots {
  public:
    /// All n roots, the fine table a power of two long (about sqrt(n)), so that operator() splits
    /// an index by shift and mask rather than by division.
    explicit UnitRoots(std::size_t n);
    /// The roots for 0 <= q < count, step of them in the fine table; for reading in order through
    /// Coarse and Fine (operator() needs a power-of-two step).
    UnitRoots(std::size_t n, std::size_t count, std::size_t step);

    QuorelComplex operator()(std::size_t q) const {
        return Times(coarse_[q >> shift_], fine_[q & mask_]);
    }

    std::size_t Step() const { return fine_.size(); }
    const QuorelComplex& Coarse(std::size_t index) const { return coarse_[index]; }
    const QuorelComplex& Fine(std::size_t index) const { return fine_[index]; }

  private:
    unsigned shift_ = 0;
    std::size_t mask_ = 0;
    std::vector<QuorelComplex> coarse_;
    std::vector<QuorelComplex> fine_;
};

}  // namespace quorel
