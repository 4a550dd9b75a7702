// Opens a file the user names as whatever it is: a recording the signal library reads, or a
// report of the console or the window program.
#pragma once

#include <memory>
#include <string>

#include "view/input_file.h"
#include "view/layer.h"
#include "view/recording_loader.h"

namespace view {

/// The layer of path; throws InputError with one message that names the file and the reason,
/// LoadCancelled when progress asks.
std::unique_ptr<Layer> OpenInput(const std::string& path, const RecordingOptions& options,
                                 LoadProgress& progress);

}  // namespace view
