// The text of the cursor readout: what the report prints for the bin under the pointer, with
// both levels in dBFS.
#pragma once

#include <cstdint>
#include <string>

#include "view/layer.h"

namespace view {

/// "bin 256  F=3000.0000 Hz  A1=24.999996 (-6.02 dBFS)  A2=... (...)  Fi1=...  Fi2=...
/// dFi=..." with every number as the report prints it; for a bin without a data-log line the
/// frequency and that both channels are below the report's threshold.
std::string ReadoutText(const Layer& layer, int64_t bin);

/// The readout in two lines, as the window shows it: the bin, its frequency and channel 1's
/// amplitude, then channel 2's and the phases; for a bin without a data-log line the
/// frequency, then that both channels are below the threshold.
std::string ReadoutLines(const Layer& layer, int64_t bin);

/// A level in dBFS with two decimals, "-inf" for silence.
std::string LevelText(double dbfs);

}  // namespace view
