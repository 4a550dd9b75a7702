// The command line of wavspec-plot: REPORT [OUTPUT] and its GNU-style options.
#pragma once

#include <stdexcept>
#include <string>

#include "plot/picture.h"

namespace plot {

/// A command line that cannot be followed; what() says why, in one line.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// What the command line asks for.
struct CommandLine {
    std::string Report;
    /// The picture's path: as given, or the report's path with ".png" appended.
    std::string Output;
    PlotOptions Options;
    bool Help = false;
    bool Version = false;
};

/// Reads argv with getopt_long (which it resets first, so that it can be called again); throws
/// UsageError. The options' Name is the report's file name without its folder.
CommandLine ParseCommandLine(int argc, char* argv[]);

/// The text that --help prints.
std::string UsageText();

}  // namespace plot
