// Where an output goes: standard output, or a file replaced only by a complete new one.
#pragma once

#include <string>

#include "base/file_replacement.h"

namespace measure {

/// Writes text to path through base::FileReplacement ("-" or empty: standard output); false with
/// the reason in words.
bool WriteOutput(const std::string& path, const std::string& text, std::string& reason);

/// An output file written in pieces as it is made, in place of path only when complete.
class OutputFile {
  public:
    explicit OutputFile(std::string path) : path_(std::move(path)) {}
    /// Appends text (made on first use) and empties it; false with the reason in words.
    bool Write(std::string& text, std::string& reason);
    /// Puts the complete file in place of path.
    bool Commit(std::string& reason);

  private:
    std::string path_;
    bool open_ = false;
    base::FileReplacement file_;
};

/// The output path of file inside folder: folder/STEM.extension.
std::string OutputInFolder(const std::string& folder, const std::string& file,
                           const std::string& extension);

/// Whether path names an existing folder, or ends in '/'.
bool IsFolder(const std::string& path);

}  // namespace measure
