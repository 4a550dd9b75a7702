// The command line of wavspec-view: files to open and the analysis settings for recordings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "view/mode.h"
#include "view/recording_loader.h"

namespace view {

/// The largest start that -s takes: its frame fits in 64 bits at any rate a WAV header can hold.
inline constexpr double MaxStartSeconds = 2147483648.0;

struct ViewCommandLine {
    std::vector<std::string> Files;
    RecordingOptions Recording;
    /// What the central area shows first.
    Mode StartMode = Mode::Spectrum;
    bool Help = false;
    bool Version = false;
};

/// The command line in argv (getopt_long form); none with error set to one line when it is
/// not one the program takes, or when it gives a value that the analysis cannot take: an FFT
/// size below MinFFTsize, a start that is not a finite number of seconds from 0 to
/// MaxStartSeconds, a mode that is none of ModeWord's. The values given are kept as given, to be
/// used exactly.
std::optional<ViewCommandLine> ParseViewCommandLine(int argc, char* argv[], std::string& error);

/// Whether the toolkit's application object would take a word of argv as its own option
/// (-platform, -style, -display, ...): a command line that ParseViewCommandLine refuses may be
/// one the program takes once those are gone.
bool HasToolkitOptions(int argc, char* argv[]);

/// The text of --help.
std::string ViewUsage(const std::string& program);

}  // namespace view
