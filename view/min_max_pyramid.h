// The lowest and highest of any run of a long series in a few steps: blocks of 16 values, then
// blocks of those blocks, so that a picture column over millions of values costs a handful of
// reads and a repaint never walks the whole series.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace view {

/// Lowest and highest of a run of values; Low > High for an empty run.
struct ValueRange {
    float Low = 1;
    float High = 0;
    bool Empty() const { return Low > High; }
    void Add(float value);
    void Add(const ValueRange& other);
};

/// Min/max levels over a series that the pyramid does not own; the series must outlive it and
/// stay unchanged. NaN values are left out.
class MinMaxPyramid {
  public:
    MinMaxPyramid() = default;
    explicit MinMaxPyramid(const std::vector<float>& values);

    /// The range of values[begin .. end - 1], clamped to the series.
    ValueRange Range(std::size_t begin, std::size_t end) const;
    /// Bytes held beside the series.
    std::size_t Bytes() const;

  private:
    static constexpr std::size_t Fan = 16;

    const std::vector<float>* values_ = nullptr;
    /// levels_[k][i] covers values i * Fan^(k+1) .. (i + 1) * Fan^(k+1) - 1.
    std::vector<std::vector<ValueRange>> levels_;
};

}  // namespace view
