// The commands' renderings, one function each: a measurement of one file as text.
#pragma once

#include <string>

#include "measure/command_line.h"
#include "measure/commands.h"
#include "measurement/failure.h"
#include "measurement/response.h"
#include "measurement/spectrogram.h"

namespace measure {

/// average: the averaged spectrum as format.
bool AverageText(const CommandLine& line, const measurement::WelchSettings& settings, Format format,
                 std::string& text, measurement::Failure& failure);

/// response: H, coherence, group delay and the delay as format.
bool ResponseText(const CommandLine& line, const measurement::WelchSettings& settings,
                  Format format, std::string& text, measurement::Failure& failure);

/// spectrogram: the reduced levels over time as format (Csv or Json).
bool SpectrogramText(const CommandLine& line, const measurement::WelchSettings& settings,
                     Format format, std::string& text, measurement::Failure& failure,
                     const TextFlush& flush);

/// The layer's picture settings of line.
measurement::SpectrogramSettings SpectrogramSettingsOf(const CommandLine& line);

}  // namespace measure
