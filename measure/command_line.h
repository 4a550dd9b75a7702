// The command line of wavspec-measure: COMMAND [OPTION]... FILE..., scanned by getopt_long.
#pragma once

#include <string>
#include <vector>

#include "measurement/average.h"
#include "measurement/weighting.h"
#include "measurement/welch.h"

namespace measure {

/// The measurements the program makes.
enum class Command { Average, Response, Distortion, Bands, Spectrogram };

/// What an output is written as.
enum class Format { Table, Csv, Json, Png, Svg };

/// Everything the command line sets; the defaults are the program's.
struct CommandLine {
    Command Run = Command::Average;
    int Segment = 16384;
    /// The overlap in frames: floor(Segment x percent / 100), computed exactly.
    int Overlap = 8192;
    /// Kaiser's beta is 20 unless --beta says otherwise.
    report::PeriodicWindow Window{report::PeriodicWindowKind::Hann, 20};
    bool WindowGiven = false;
    measurement::Averaging Average = measurement::Averaging::Mean;
    measurement::Part Span;
    measurement::ChannelPair Channels;
    measurement::Scale Scaling = measurement::Scale::Spectrum;
    int Smooth = 0;
    bool Calibrated = false;
    double Calibration[2] = {0, 0};
    /// Empty: a table on standard output; "-": standard output in --format.
    std::string Output;
    Format OutputFormat = Format::Table;
    bool FormatGiven = false;
    bool Progress = false;
    bool Quiet = false;
    int Jobs = 1;
    int Reference = 1;
    bool H2 = false;
    double MinCoherence = 0.5;
    bool DelayAuto = false;
    long long DelaySamples = 0;
    double Fundamental = 0;
    int Harmonics = 9;
    double BandLow = 20;
    /// Negative: min(20 kHz, rate / 2).
    double BandHigh = -1;
    measurement::Weighting Weighting = measurement::Weighting::Z;
    int Fraction = 3;
    bool LogFrequency = false;
    int Width = 1200;
    int Height = 600;
    std::vector<std::string> Files;
};

/// What scanning decided.
enum class Scan {
    Run,   ///< measure, with the command line filled
    Help,  ///< print the help and stop
    Version,
    Wrong,  ///< a usage error; the message says which
};

/// Scans argv. Returns Wrong with message set for a usage error.
Scan ScanCommandLine(int argc, char** argv, CommandLine& line, std::string& message);

/// The text of --help.
std::string HelpText();

/// The overlap in frames of percent (a decimal text) of segment, exact: false for a text that
/// is no decimal in 0 <= percent < 100.
bool OverlapFrames(const std::string& percent, int segment, int& frames);

/// The format that a file name's extension asks for; false for none known.
bool FormatOfName(const std::string& name, Format& format);

}  // namespace measure
