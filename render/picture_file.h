// Writes the picture of a report to a PNG or SVG file: drawn and encoded in memory first, then
// written into a new file that replaces the target only when complete (base/file_replacement.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/picture.h"
#include "report/report.h"

namespace render {

enum class PictureFormat { Png, Svg };

/// The page a drawing paints on: its size in pixels, and the title and description an SVG
/// carries.
struct PictureFrame {
    int Width = 0;
    int Height = 0;
    std::string Title;
    std::string Description;
};

/// The format that path's extension names (.png or .svg, in any case); none for another.
std::optional<PictureFormat> FormatOf(const std::string& path);

/// The picture (or data) file at a target. No file exists until Commit has the bytes ready to
/// write, so that a report that cannot be read or drawn leaves nothing behind.
class PictureFile {
  public:
    /// The file at target, written by program: a temporary file that a folder without unnamed
    /// files has to hold is named ".PROGRAM-XXXXXX" after it.
    PictureFile(std::string target, std::string program);

    /// Draws report and puts the picture in the target's place: an earlier file there keeps its
    /// permission bits, a link there is replaced. Throws std::runtime_error with the reason when
    /// the file cannot be written, std::bad_alloc when memory is short; the target then stays as
    /// it was and nothing new is left, also when a signal ends the process meanwhile.
    void Commit(const report::Report& report, const PlotOptions& options, PictureFormat format);
    /// The same with the picture of several reports.
    void Commit(const std::vector<LabelledReport>& reports, const PlotOptions& options,
                PictureFormat format);
    /// Puts the picture that draw paints on frame in the target's place, as Commit does a
    /// report's: the door for any picture drawn with the painting kit.
    void CommitDrawing(const std::function<void(QPainter&)>& draw, const PictureFrame& frame,
                       PictureFormat format);
    /// Puts bytes in the target's place, as Commit does a picture.
    void Commit(std::string_view bytes);

  private:
    std::string target_;
    std::string program_;
};

}  // namespace render
