// Mid and side of a recording from the spectra of its two channels.
#pragma once

#include "analysis/spectrum.h"

namespace view {

/// Turns the magnitudes and phases of a transformed block's channels into those of
/// M = (L + R) / 2 (channel 1) and S = (L - R) / 2 (channel 2). The window and the transform
/// are linear, so these are the spectra of the mid and side signals themselves.
void ToMidSide(SpectrumBlock& block);

}  // namespace view
