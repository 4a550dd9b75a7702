// Exports of the current view: a picture drawn by render/, and the visible bins as CSV.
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

/// Writes one row per data-log line of the layers inside span, in the CSV of report/csv_table.h:
/// a comment block with each layer's name and settings, a header row, then rows of the layer
/// and the columns of the plot program's data export. The file
/// replaces path only when complete; throws std::runtime_error with the reason, also when a
/// layer's report file changed since it was opened, whose printed lines the rows are.
void ExportCsv(const std::string& path, const std::vector<const Layer*>& layers,
               const FrequencySpan& span);

}  // namespace view
