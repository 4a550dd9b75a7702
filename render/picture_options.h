// What the user chooses about a picture of reports, and the reports it draws.
#pragma once

#include <optional>
#include <string>

#include "report/report.h"

namespace render {

/// What the user chooses about the picture.
struct PlotOptions {
    int Width = 1600;
    int Height = 1000;
    bool LogFrequency = false;
    /// A linear frequency axis that follows from the data ends a little after the last bin
    /// within ContentSpan dB of the strongest peak, rather than at half the sample rate.
    bool CropToContent = false;
    /// The phase difference is drawn for bins where both channels are within Level dB of the
    /// stronger of the two peaks.
    double Level = 60;
    /// The name in the title: the report's file name.
    std::string Name;
    /// The frequency range in Hz; each one not given follows from the data.
    std::optional<double> FrequencyMin, FrequencyMax;
    /// The level range in dBFS; each one not given follows from the data, and the lowest
    /// default is the report's data-log threshold.
    std::optional<double> LevelMin, LevelMax;
};

/// A report and the name the picture gives it.
struct LabelledReport {
    std::string Name;
    report::Report Data;
};

}  // namespace render
