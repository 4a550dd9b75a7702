// The frequency weightings of sound level meters, A and C by their analytic forms, normalised to
// 0 dB at 1 kHz, and Z (none).
#pragma once

#include <string_view>

namespace measurement {

/// A frequency weighting.
enum class Weighting { Z, A, C };

/// The weighting's power gain at frequency hz: |R(f) / R(1000)|^2, 1 for Z.
double WeightingPowerGain(Weighting weighting, double hz);

/// The weighting's letter as outputs write it: "Z", "A" or "C".
std::string_view WeightingName(Weighting weighting);

/// The weighting a command-line name (a, c, z in either case) stands for; false for none.
bool WeightingFromName(std::string_view name, Weighting& weighting);

}  // namespace measurement
