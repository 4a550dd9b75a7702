// Analyses a recording in the process, as the console does (the same read and transform, the
// data log on), and keeps the transformed block so that any bin's line is printed on demand.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "analysis/spectrum.h"
#include "view/input_file.h"
#include "view/layer.h"
#include "view/recording_options.h"

namespace view {

/// The layer of the recording at path, analysed with options; none when the library does not
/// take the file as a recording. Throws InputError with the analysis' words for a setting it
/// refuses or a file too short for the block, LoadCancelled when progress asks.
std::unique_ptr<Layer> AnalyseRecording(const std::string& path, const RecordingOptions& options,
                                        LoadProgress& progress);

}  // namespace view
