// The CSV of the spectrogram and bands modes, column for column what the measurement program
// writes of the same result: numbers in their shortest round-trip text, "-inf" for no power, an
// empty field for a missing value.
#pragma once

#include <string>

#include "measurement/bands.h"
#include "measurement/spectrogram.h"

namespace view {

/// One line per column and row: time_s, frequency_hz and each channel's level in dB.
std::string SpectrogramCsv(const measurement::SpectrogramResult& result);

/// One line per band (band_hz, center_hz, lower_hz, upper_hz, level1_db, level2_db), then the
/// total of every band.
std::string BandsCsv(const measurement::BandResult& result);

}  // namespace view
