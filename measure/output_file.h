// Where an output goes: standard output, or a file replaced only by a complete new one.
#pragma once

#include <string>

namespace measure {

/// Writes text to path through base::FileReplacement ("-" or empty: standard output); false with
/// the reason in words.
bool WriteOutput(const std::string& path, const std::string& text, std::string& reason);

/// The output path of file inside folder: folder/STEM.extension.
std::string OutputInFolder(const std::string& folder, const std::string& file,
                           const std::string& extension);

/// Whether path names an existing folder, or ends in '/'.
bool IsFolder(const std::string& path);

}  // namespace measure
