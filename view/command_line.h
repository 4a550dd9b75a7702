// The command line of wavspec-view: files to open and the analysis settings for recordings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "view/recording_loader.h"

namespace view {

struct ViewCommandLine {
    std::vector<std::string> Files;
    RecordingOptions Recording;
    bool Help = false;
    bool Version = false;
};

/// The command line in argv (getopt_long form); none with error set to one line when it is
/// not one the program takes.
std::optional<ViewCommandLine> ParseViewCommandLine(int argc, char* argv[], std::string& error);

/// The text of --help.
std::string ViewUsage(const std::string& program);

}  // namespace view
