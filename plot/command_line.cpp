#include "plot/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <getopt.h>

namespace plot {

namespace {

constexpr int MinSide = 200;
constexpr int MaxSide = 10000;
constexpr double MaxLevel = 400;
// Beyond these no report has anything to draw, and the axes stay finite.
constexpr double MaxFrequency = 1e12;
constexpr double MaxDecibels = 10000;

/// The values getopt_long gives for the long options, above every short option's character.
struct OptionId {
    static constexpr int Width = 1000;
    static constexpr int Height = 1001;
    static constexpr int LogFrequency = 1002;
    static constexpr int Level = 1003;
    static constexpr int Run = 1004;
    static constexpr int FrequencyMin = 1005;
    static constexpr int FrequencyMax = 1006;
    static constexpr int DbMin = 1007;
    static constexpr int DbMax = 1008;
    static constexpr int Crop = 1009;
};

const option LongOptions[] = {
    {"width", required_argument, nullptr, OptionId::Width},
    {"height", required_argument, nullptr, OptionId::Height},
    {"log-frequency", no_argument, nullptr, OptionId::LogFrequency},
    {"level", required_argument, nullptr, OptionId::Level},
    {"run", required_argument, nullptr, OptionId::Run},
    {"fmin", required_argument, nullptr, OptionId::FrequencyMin},
    {"fmax", required_argument, nullptr, OptionId::FrequencyMax},
    {"db-min", required_argument, nullptr, OptionId::DbMin},
    {"db-max", required_argument, nullptr, OptionId::DbMax},
    {"crop", no_argument, nullptr, OptionId::Crop},
    {"output", required_argument, nullptr, 'o'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

long WholeNumber(const char* text, long low, long high, const std::string& says) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high) {
        throw UsageError(says + ", not '" + text + "'");
    }
    return value;
}

int Side(const char* text, const char* name) {
    return static_cast<int>(
        WholeNumber(text, MinSide, MaxSide,
                    std::string("--") + name + " takes a whole number of pixels from " +
                        std::to_string(MinSide) + " to " + std::to_string(MaxSide)));
}

/// A finite number in C notation whatever the locale, within [-limit, limit].
double Number(const char* text, double limit, const std::string& says) {
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(value) ||
        std::fabs(value) > limit) {
        throw UsageError(says + ", not '" + text + "'");
    }
    return value;
}

double LevelOf(const char* text) {
    const double value = Number(text, MaxLevel, "--level takes a number of dB, 0 < DB <= 400");
    if (value == 0)
        throw UsageError(std::string("--level takes a number of dB, 0 < DB <= 400, not '") + text +
                         "'");
    // 60 and -60 both mean 60 dB below the peak.
    return std::fabs(value);
}

double FrequencyOf(const char* text, const char* name) {
    const std::string says = std::string("--") + name + " takes a frequency in Hz, 0 or more";
    const double value = Number(text, MaxFrequency, says);
    if (value < 0) throw UsageError(says + ", not '" + text + "'");
    return value;
}

double DecibelsOf(const char* text, const char* name) {
    return Number(text, MaxDecibels, std::string("--") + name + " takes a level in dBFS");
}

/// The message for an option that getopt_long refused.
std::string Refused(int optionOptopt, const char* word) {
    const std::string text(word);
    if (text.rfind("--", 0) == 0) {
        // A long option that takes no value but was given one comes back with its own code.
        for (const option* o = LongOptions; o->name != nullptr; ++o) {
            if (optionOptopt != 0 && o->val == optionOptopt && o->has_arg == no_argument) {
                return std::string("option '--") + o->name + "' takes no argument; see --help";
            }
        }
        const std::string given = text.substr(0, text.find('='));
        std::string candidates;
        for (const option* o = LongOptions; o->name != nullptr; ++o) {
            if (std::string_view(o->name).starts_with(std::string_view(given).substr(2))) {
                candidates += std::string(candidates.empty() ? "" : ", ") + "--" + o->name;
            }
        }
        if (given.size() > 2 && candidates.find(',') != std::string::npos) {
            return "option '" + given + "' is ambiguous: " + candidates + "; see --help";
        }
        return "unknown option '" + given + "'; see --help";
    }
    return "unknown option '" +
           (optionOptopt != 0 ? std::string("-") + static_cast<char>(optionOptopt) : text) +
           "'; see --help";
}

void CheckRange(const std::optional<double>& low, const std::optional<double>& high,
                const char* lowName, const char* highName) {
    if (low && high && !(*low < *high)) {
        throw UsageError(std::string("--") + lowName + " must be below --" + highName);
    }
}

/// Takes the options into line; true when one was -o.
bool TakeOptions(int argc, char* argv[], CommandLine& line) {
    bool outputGiven = false;
    // The scanner's messages would be a second line beside ours.
    opterr = 0;
    optind = 0;
    for (;;) {
        const int option = getopt_long(argc, argv, ":hVo:", LongOptions, nullptr);
        if (option == -1) break;
        switch (option) {
            case OptionId::Width:
                line.Options.Width = Side(optarg, "width");
                break;
            case OptionId::Height:
                line.Options.Height = Side(optarg, "height");
                break;
            case OptionId::LogFrequency:
                line.Options.LogFrequency = true;
                break;
            case OptionId::Level:
                line.Options.Level = LevelOf(optarg);
                break;
            case OptionId::Run:
                line.Run = static_cast<int>(WholeNumber(
                    optarg, 1, 1000000000, "--run takes the number of a run, 1 or more"));
                break;
            case OptionId::FrequencyMin:
                line.Options.FrequencyMin = FrequencyOf(optarg, "fmin");
                break;
            case OptionId::FrequencyMax:
                line.Options.FrequencyMax = FrequencyOf(optarg, "fmax");
                break;
            case OptionId::Crop:
                line.Options.CropToContent = true;
                break;
            case OptionId::DbMin:
                line.Options.LevelMin = DecibelsOf(optarg, "db-min");
                break;
            case OptionId::DbMax:
                line.Options.LevelMax = DecibelsOf(optarg, "db-max");
                break;
            case 'o':
                if (outputGiven) throw UsageError("more than one output named; see --help");
                if (*optarg == '\0') throw UsageError("the output's name is empty");
                line.Output = optarg;
                outputGiven = true;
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
                throw UsageError(Refused(optopt, argv[optind - 1]));
        }
    }
    return outputGiven;
}

/// Takes the words after the options: the reports and, without -o, the output.
void TakeWords(int argc, char* argv[], bool outputGiven, CommandLine& line) {
    const int words = argc - optind;
    if (words < 1) throw UsageError("no report named; see --help");
    if (outputGiven) {
        line.Reports.assign(argv + optind, argv + argc);
    } else {
        if (words > 2) {
            throw UsageError("too many words: '" + std::string(argv[optind + 2]) +
                             "'; several reports need -o OUTPUT; see --help");
        }
        line.Reports.emplace_back(argv[optind]);
        if (words == 2) {
            line.Output = argv[optind + 1];
            if (line.Output.empty()) throw UsageError("the output's name is empty");
        } else if (line.Reports[0] == StandardInput) {
            throw UsageError(
                "standard input has no name to put the picture beside; name it "
                "with -o OUTPUT");
        } else {
            line.Output = line.Reports[0] + ".png";
        }
    }
    int standardInputs = 0;
    for (const std::string& report : line.Reports) {
        if (report.empty()) throw UsageError("a report's name is empty");
        if (report == StandardInput && ++standardInputs > 1) {
            throw UsageError("standard input can be read only once");
        }
        if (!line.Options.Name.empty()) line.Options.Name += ", ";
        line.Options.Name += ReportName(report);
    }
}

}  // namespace

std::string ReportName(const std::string& report) {
    if (report == StandardInput) return "standard input";
    const std::size_t slash = report.rfind('/');
    return slash == std::string::npos ? report : report.substr(slash + 1);
}

CommandLine ParseCommandLine(int argc, char* argv[]) {
    CommandLine line;
    const bool outputGiven = TakeOptions(argc, argv, line);
    if (line.Help || line.Version) return line;
    CheckRange(line.Options.FrequencyMin, line.Options.FrequencyMax, "fmin", "fmax");
    CheckRange(line.Options.LevelMin, line.Options.LevelMax, "db-min", "db-max");

    TakeWords(argc, argv, outputGiven, line);
    return line;
}

std::string UsageText() {
    return "Usage: wavspec-plot [OPTION]... REPORT [OUTPUT]\n"
           "  or:  wavspec-plot [OPTION]... REPORT... -o OUTPUT\n"
           "Draws the report files that wavspec wrote (or the text of wavspecgui's pane) as a\n"
           "picture: the spectra of both channels in dBFS with their range sums and peaks, and\n"
           "their phase difference; several reports are drawn over each other. REPORT - reads\n"
           "standard input.\n"
           "OUTPUT ends in .png or .svg for a picture, in .csv or .json for the numbers of one\n"
           "report; the default is REPORT with .png appended.\n"
           "\n"
           "  -o, --output=FILE      write OUTPUT to FILE; needed for several reports\n"
           "      --width=PIXELS     width of the picture (default 1600)\n"
           "      --height=PIXELS    height of the picture (default 1000)\n"
           "      --log-frequency    a logarithmic frequency axis\n"
           "      --fmin=HZ          the lowest frequency drawn (default from the report)\n"
           "      --fmax=HZ          the highest frequency drawn (default half the sample rate)\n"
           "      --crop             end a linear frequency axis a little after the last bin\n"
           "                         within 60 dB of the strongest peak\n"
           "      --db-min=DB        the lowest level drawn, in dBFS (default from the report)\n"
           "      --db-max=DB        the highest level drawn, in dBFS (default from the report)\n"
           "      --level=DB         draw the phase difference where both channels are within\n"
           "                         DB dB of the stronger peak (default 60)\n"
           "      --run=K            draw the K-th run of a text with several (default the last)\n"
           "  -h, --help             print this text and end\n"
           "  -V, --version          print the version and end\n"
           "\n"
           "Exit status: 0 output written, 1 a wrong command line, 2 a REPORT cannot be read or\n"
           "is not a whole wavspec report, 3 OUTPUT cannot be written.\n";
}

}  // namespace plot
