// The low end of a spectrum's levels, for a level axis that follows the data.
#pragma once

#include <span>

namespace view {

/// The level in dBFS, to a tenth of a dB, that fraction (0 .. 1) of the finite levels of the
/// printed amplitudes of both channels lie below, the window's gain divided out; -infinity when
/// no level is finite. Long spectra are sampled at an even stride.
double LevelPercentile(std::span<const float> first, std::span<const float> second, double gain,
                       double fraction);

}  // namespace view
