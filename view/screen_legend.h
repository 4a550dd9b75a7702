// The legend under the view's panels: each visible layer's two channels in its colours and
// dash, as the exported picture names them, and the difference trace when one is drawn.
#pragma once

#include <vector>

#include "render/legend.h"
#include "view/difference.h"
#include "view/layer.h"

namespace view {

/// What the legend names beside the layers: the difference drawn, and its layers by index.
struct LegendDifference {
    DifferenceKind Kind = DifferenceKind::None;
    int B = -1, A = -1;
};

/// The entries for layers (those visible) and the difference.
std::vector<render::LegendEntry> ScreenLegend(const std::vector<const Layer*>& layers,
                                              const LegendDifference& difference);

/// The colour of series k (0, 1) of the difference drawn for the index-th layer.
QRgb DifferenceColour(DifferenceKind kind, std::size_t index, int k);

}  // namespace view
