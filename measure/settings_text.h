// The settings that every output carries, in JSON and as the lines above a table.
#pragma once

#include <string>

#include "measurement/weighting.h"
#include "measurement/welch.h"

namespace measure {

/// What an output says of how it was measured, beside the layer's facts.
struct SettingsText {
    std::string File{};
    const measurement::WelchFacts* Facts = nullptr;
    std::string Scale{};
    std::string LevelUnit{};
    /// The band of distortion and bands in Hz; BandHigh <= 0 for none.
    double BandLow = 0;
    double BandHigh = 0;
    std::string Weighting{};
};

/// The settings of a measurement over a band (distortion, bands): power densities, in the
/// level unit that the calibration gives, the band and the noise's weighting.
SettingsText BandSettingsText(const std::string& file, const measurement::WelchFacts& facts,
                              bool calibrated, double bandLow, double bandHigh,
                              measurement::Weighting weighting);

/// Appends "\"settings\": {...}" (no comma after).
void AppendSettingsJson(std::string& text, const SettingsText& settings);

/// Appends the settings as "# name: value" lines for a readable table.
void AppendSettingsLines(std::string& text, const SettingsText& settings);

}  // namespace measure
