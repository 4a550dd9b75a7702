// Difference traces for comparing: one channel against the other, or one layer against another,
// in dB on each data-log line of the layer compared.
#pragma once

#include <vector>

#include "view/layer.h"
#include "view/min_max_pyramid.h"

namespace view {

/// Which difference the view draws.
enum class DifferenceKind {
    None,
    /// Channel 2 minus channel 1 of the current layer.
    Channels,
    /// The current layer (B) minus another (A), channel by channel.
    Layers,
};

/// A difference on each data-log line of the layer it was made for, in dB; NaN where a level
/// is not finite or the other layer has no line at that frequency. Second is empty for the
/// channels' difference. Holds min/max pyramids over its series for drawing.
class DifferenceTrace {
  public:
    /// Channel 2 minus channel 1 of b.
    static DifferenceTrace OfChannels(const Layer& b);
    /// b minus a, each channel, at b's bins: a's level is that of its bin nearest in frequency.
    static DifferenceTrace OfLayers(const Layer& b, const Layer& a);

    DifferenceTrace(const DifferenceTrace&) = delete;
    DifferenceTrace& operator=(const DifferenceTrace&) = delete;
    DifferenceTrace(DifferenceTrace&& other) noexcept { *this = std::move(other); }
    DifferenceTrace& operator=(DifferenceTrace&& other) noexcept;

    /// The series: one for the channels' difference, two (channel 1, channel 2) for layers'.
    int Count() const { return second_.empty() ? 1 : 2; }
    /// The k-th series (0 or 1), one value per data-log line.
    const std::vector<float>& Values(int k) const { return k == 0 ? first_ : second_; }
    /// The lowest and highest of series k on lines begin .. end - 1.
    ValueRange Range(int k, std::size_t begin, std::size_t end) const {
        return (k == 0 ? firstPyramid_ : secondPyramid_).Range(begin, end);
    }
    /// The largest magnitude of any value; 0 for none.
    double Largest() const { return largest_; }

  private:
    DifferenceTrace(std::vector<float> first, std::vector<float> second);

    std::vector<float> first_, second_;
    MinMaxPyramid firstPyramid_, secondPyramid_;
    double largest_ = 0;
};

}  // namespace view
