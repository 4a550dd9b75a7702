// Pictures of the measurements (average, response and bands to .png or .svg, and the
// spectrogram), drawn by the drawing code that the picture programs share, and the toolkit
// that the drawing needs, started without a display.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "measure/command_line.h"
#include "measurement/failure.h"
#include "measurement/welch.h"

class QGuiApplication;

namespace measure {

/// The drawing toolkit for the whole run, on the offscreen platform unless one is chosen; made
/// on the main thread before any picture is drawn, on any thread, and kept until the last one is
/// written. Qt's notes are kept off standard error; its errors are said there once.
class DrawingToolkit {
  public:
    DrawingToolkit();
    ~DrawingToolkit();
    DrawingToolkit(const DrawingToolkit&) = delete;
    DrawingToolkit& operator=(const DrawingToolkit&) = delete;

  private:
    // The application's arguments, its name alone, which it keeps references to: declared
    // before it, so that they outlive it.
    char name_[16] = "wavspec-measure";
    char* arguments_[2] = {name_, nullptr};
    int argumentCount_ = 1;
    std::unique_ptr<QGuiApplication> application_;
};

/// What became of a picture.
enum class PictureOutcome {
    Drawn,
    NotMeasured,  ///< the failure says why
    NotWritten,   ///< the failure's reason says why
};

/// Whether command draws pictures in this build; if not, reason says why (distortion draws
/// none, and a build without Qt none at all).
bool DrawsPictures(Command command, std::string& reason);

/// Measures file with line's command and writes its picture to path as format (Png or Svg),
/// through a file that replaces path only when complete; the file is written holding writing,
/// since file replacements are made one at a time.
PictureOutcome DrawPicture(const CommandLine& line, const std::string& file, Format format,
                           const std::string& path, const measurement::Progress& report,
                           std::mutex& writing, measurement::Failure& failure);

}  // namespace measure
