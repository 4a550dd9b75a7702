#include "plot/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <getopt.h>

namespace plot {

namespace {

constexpr int MinSide = 200;
constexpr int MaxSide = 10000;
constexpr double MaxLevel = 400;

enum Option { Width = 1000, Height, LogFrequency, Level };

int Side(const char* text, const char* name) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < MinSide || value > MaxSide) {
        throw UsageError(std::string("--") + name + " takes a whole number of pixels from " +
                         std::to_string(MinSide) + " to " + std::to_string(MaxSide) + ", not '" +
                         text + "'");
    }
    return static_cast<int>(value);
}

double LevelOf(const char* text) {
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(value) || value == 0 ||
        std::fabs(value) > MaxLevel) {
        throw UsageError(std::string("--level takes a number of dB, 0 < DB <= 400, not '") + text +
                         "'");
    }
    // 60 and -60 both mean 60 dB below the peak.
    return std::fabs(value);
}

}  // namespace

CommandLine ParseCommandLine(int argc, char* argv[]) {
    static const option Options[] = {
        {"width", required_argument, nullptr, Width},
        {"height", required_argument, nullptr, Height},
        {"log-frequency", no_argument, nullptr, LogFrequency},
        {"level", required_argument, nullptr, Level},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    CommandLine line;
    // The scanner's messages would be a second line beside ours.
    opterr = 0;
    optind = 0;
    for (;;) {
        const int option = getopt_long(argc, argv, ":hV", Options, nullptr);
        if (option == -1) break;
        switch (option) {
            case Width:
                line.Options.Width = Side(optarg, "width");
                break;
            case Height:
                line.Options.Height = Side(optarg, "height");
                break;
            case LogFrequency:
                line.Options.LogFrequency = true;
                break;
            case Level:
                line.Options.Level = LevelOf(optarg);
                break;
            case 'h':
                line.Help = true;
                break;
            case 'V':
                line.Version = true;
                break;
            case ':':
                throw UsageError("option '" + std::string(argv[optind - 1]) +
                                 "' needs a value; see --help");
            default:
                throw UsageError("unknown option '" +
                                 (optopt != 0 ? std::string("-") + static_cast<char>(optopt)
                                              : std::string(argv[optind - 1])) +
                                 "'; see --help");
        }
    }
    if (line.Help || line.Version) return line;
    const int words = argc - optind;
    if (words < 1) throw UsageError("no report named; see --help");
    if (words > 2) {
        throw UsageError("too many words: '" + std::string(argv[optind + 2]) + "'; see --help");
    }
    line.Report = argv[optind];
    line.Output = words == 2 ? argv[optind + 1] : line.Report + ".png";
    if (line.Report.empty()) throw UsageError("the report's name is empty");
    const std::size_t slash = line.Report.rfind('/');
    line.Options.Name = slash == std::string::npos ? line.Report : line.Report.substr(slash + 1);
    return line;
}

std::string UsageText() {
    return "Usage: wavspec-plot [OPTION]... REPORT [OUTPUT]\n"
           "Draws the report file that wavspec wrote (REPORT) as a picture: the spectra of both\n"
           "channels with their range sums and peaks, and their phase difference.\n"
           "OUTPUT ends in .png or .svg; the default is REPORT with .png appended.\n"
           "\n"
           "      --width=PIXELS     width of the picture (default 1600)\n"
           "      --height=PIXELS    height of the picture (default 1000)\n"
           "      --log-frequency    a logarithmic frequency axis\n"
           "      --level=DB         draw the phase difference where both channels are less\n"
           "                         than DB dB below the stronger peak (default 60)\n"
           "  -h, --help             print this text and end\n"
           "  -V, --version          print the version and end\n"
           "\n"
           "Exit status: 0 picture written, 1 a wrong command line, 2 REPORT cannot be read or\n"
           "is not a whole wavspec report, 3 OUTPUT cannot be written.\n";
}

}  // namespace plot
