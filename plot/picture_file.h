// Writes the picture of a report to a PNG or SVG file, under a temporary name in the target's
// folder that is renamed to the target only when the picture is complete.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plot/picture.h"
#include "plot/report.h"

namespace plot {

enum class PictureFormat { Png, Svg };

/// The format that path's extension names (.png or .svg, in any case); none for another.
std::optional<PictureFormat> FormatOf(const std::string& path);

/// A picture (or data) file in the making: the temporary file exists from construction on and is
/// removed unless Commit renames it to the target. Throws std::runtime_error with the reason when
/// the folder takes no file.
class PictureFile {
  public:
    explicit PictureFile(std::string target);
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    /// Draws report into the temporary file and renames it to the target; throws
    /// std::runtime_error with the reason when the file cannot be written.
    void Commit(const Report& report, const PlotOptions& options, PictureFormat format);
    /// Writes bytes into the temporary file and renames it to the target; throws
    /// std::runtime_error with the reason when the file cannot be written.
    void Commit(std::string_view bytes);

  private:
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
};

}  // namespace plot
