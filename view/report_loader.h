// Loads a report file into a layer through the picture program's parser, keeping where each
// data-log line starts in the file so that its printed text is read again when asked for.
#pragma once

#include <memory>
#include <string>

#include "view/input_file.h"
#include "view/layer.h"

namespace view {

/// The layer of the report in file (opened from path); throws InputError with the parser's
/// reason, LoadCancelled when progress asks.
std::unique_ptr<Layer> LoadReport(const std::string& path, FileDescriptor file,
                                  LoadProgress& progress);

}  // namespace view
