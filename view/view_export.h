// Exports of the current view: a picture through the picture program's renderer, and the
// visible bins as CSV.
#pragma once

#include <string>
#include <vector>

#include "view/frequency_span.h"
#include "view/layer.h"

namespace view {

/// Writes the picture of the layers' bins inside span to path (.png or .svg) at width x height,
/// each layer in its own colours under its name, in the order given; throws std::runtime_error
/// with the reason.
void ExportPicture(const std::string& path, const std::vector<const Layer*>& layers,
                   const FrequencySpan& span, int width, int height);

/// Writes one row per data-log line of layer inside span, with a header row: the layer, bin,
/// frequency in Hz, both amplitudes as printed, both levels in dBFS, both phases as printed and
/// dFi wrapped to (-180, 180]; throws std::runtime_error with the reason.
void ExportCsv(const std::string& path, const std::vector<const Layer*>& layers,
               const FrequencySpan& span);

}  // namespace view
