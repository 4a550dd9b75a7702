// The commands whose files share one table: distortion and bands.
#pragma once

#include <string>

#include "measure/command_line.h"
#include "measure/commands.h"
#include "measurement/bands.h"
#include "measurement/failure.h"

namespace measure {

/// distortion: the rows of one file's channels as format (Csv, Json or Table).
bool DistortionRows(const CommandLine& line, const measurement::WelchSettings& settings,
                    Format format, FileRows& rows, measurement::Failure& failure);

/// The header line of distortion's CSV or table.
std::string DistortionHeader(const CommandLine& line, Format format);

/// bands: the rows of one file's bands as format; named puts the file's name first.
bool BandRows(const CommandLine& line, const measurement::WelchSettings& settings, Format format,
              bool named, FileRows& rows, measurement::Failure& failure);

/// The header line of bands' CSV or table.
std::string BandHeader(Format format, bool named);

}  // namespace measure
