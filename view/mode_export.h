// The exports of the measurement modes: the CSV of what a mode shows, or its picture as PNG or
// SVG, each in place of the named file only when complete.
#pragma once

#include <functional>
#include <string>

#include <QPainter>

#include "render/picture_file.h"

namespace view {

/// Makes a mode's CSV text; false with message set when it cannot yet.
using ModeCsv = std::function<bool(std::string& text, std::string& message)>;

/// Sets message to the line that says why the export to path is not made, after the file's
/// name, as the window's exports of the spectrum say it; returns false.
bool RefuseExport(const std::string& path, const std::string& reason, std::string& message);

/// Writes csv's text to a path ending in .csv, else the picture that draw paints on frame to a
/// .png or .svg path; false with message set to one line, after the file's name, when it cannot.
bool WriteModeExport(const std::string& path, const ModeCsv& csv,
                     const std::function<void(QPainter&)>& draw, const render::PictureFrame& frame,
                     std::string& message);

}  // namespace view
