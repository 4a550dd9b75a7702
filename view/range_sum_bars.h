// The bars that stand for a layer's range sums in the view's panel.
#pragma once

#include <vector>

#include "view/layer.h"

namespace view {

/// One channel's bar of a range sum: the frequencies it spans and the sum it stands for.
struct SumBar {
    int Channel = 1;
    double Low = 0, High = 0;
    double Sum = 0;
};

/// The bars of layer's range sums. Each range spans its bins, from half a bin below its first
/// to half a bin above its last, and is split at its middle frequency: channel 1's bar below,
/// channel 2's above. The split lies in frequency, so that it stays with the range on a
/// logarithmic axis and while the view is panned.
std::vector<SumBar> RangeSumBars(const Layer& layer);

}  // namespace view
