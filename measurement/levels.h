// Levels of the measurements: powers in full-scale units turned into decibels.
#pragma once

#include <string>

namespace measurement {

/// 10 log10(power / 0.5) + calibrationDb: 0 dB (or calibrationDb) is the power of a full-scale
/// sine; -inf for no power. A density reads dB re 0.5 FS^2 per Hz.
double LevelDb(double power, double calibrationDb = 0);

/// The unit of LevelDb's values: "dBFS", "dBFS/Hz", "dB SPL" or "dB SPL/Hz".
std::string LevelUnit(bool calibrated, bool density);

}  // namespace measurement
