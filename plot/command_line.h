// The command line of wavspec-plot: REPORT [OUTPUT], or REPORT... -o OUTPUT, and its GNU-style
// options.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "render/picture.h"

namespace plot {

/// A command line that cannot be followed; what() says why, in one line.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The report name that stands for standard input.
inline constexpr const char* StandardInput = "-";

/// What the command line asks for.
struct CommandLine {
    /// The reports to draw, in the order given; "-" is standard input.
    std::vector<std::string> Reports;
    /// The output's path: from -o, the word after a single report, or that report's path with
    /// ".png" appended.
    std::string Output;
    /// The run of a text with several runs: 0 for the last, K >= 1 for the K-th.
    int Run = 0;
    render::PlotOptions Options;
    bool Help = false;
    bool Version = false;
};

/// Reads argv with getopt_long (which it resets first, so that it can be called again); throws
/// UsageError. The options' Name is the reports' names (see ReportName), joined by ", ".
CommandLine ParseCommandLine(int argc, char* argv[]);

/// How a report is named in the picture and in messages: its file name without its folder, or
/// "standard input" for "-".
std::string ReportName(const std::string& report);

/// The text that --help prints.
std::string UsageText();

}  // namespace plot
