// Pictures of the measurements (average, response and bands to .png or .svg, and the
// spectrogram). The drawing is behind this one call, so that the drawing code which the picture
// programs share can take it over.
#pragma once

#include <memory>
#include <string>

#include "measure/command_line.h"
#include "measurement/failure.h"
#include "measurement/welch.h"

namespace measure {

/// What drawing needs for the whole run (the toolkit's application object, offscreen unless a
/// platform is chosen); made on the main thread before any picture is drawn.
class PictureSession {
  public:
    PictureSession(int& argc, char** argv);
    ~PictureSession();
    PictureSession(const PictureSession&) = delete;
    PictureSession& operator=(const PictureSession&) = delete;

  private:
    struct Toolkit;
    std::unique_ptr<Toolkit> toolkit_;
};

/// Measures file with line's command and draws the result as format (Png or Svg) into bytes.
bool DrawPicture(const CommandLine& line, const std::string& file, Format format,
                 const measurement::Progress& report, std::string& bytes,
                 measurement::Failure& failure);

}  // namespace measure
