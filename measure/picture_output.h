// Pictures of the measurements (average, response and bands to .png or .svg, and the
// spectrogram), drawn by the drawing code that the picture programs share.
#pragma once

#include <string>

#include "measure/command_line.h"
#include "measurement/failure.h"
#include "measurement/welch.h"

namespace measure {

/// Measures file with line's command and draws the result to path as format (Png or Svg).
bool DrawPicture(const CommandLine& line, const std::string& file, Format format,
                 const std::string& path, const measurement::Progress& report,
                 measurement::Failure& failure);

}  // namespace measure
