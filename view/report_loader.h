// Loads a report file into a layer through the report reader, keeping where each data-log line
// starts in the file (as the parser tells it) so that its printed text is read again when asked
// for.
#pragma once

#include <memory>
#include <string>

#include "view/input_file.h"
#include "view/layer.h"

namespace view {

/// The layer of the report in file (opened from path); throws report::ReportError when the text
/// is no report, InputError when it cannot be read, LoadCancelled when progress asks.
std::unique_ptr<Layer> LoadReport(const std::string& path, FileDescriptor file,
                                  LoadProgress& progress);

}  // namespace view
