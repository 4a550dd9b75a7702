#include "view/command_line.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include <getopt.h>

#include "report/window_function.h"

namespace view {

namespace {

/// The options that the toolkit's application objects take from a command line (its
/// documented ones, for X11 and in general); each may also be written with two dashes.
constexpr std::array<std::string_view, 22> ToolkitOptions = {"platform",      "platformpluginpath",
                                                             "platformtheme", "plugin",
                                                             "qmljsdebugger", "qwindowgeometry",
                                                             "geometry",      "qwindowicon",
                                                             "icon",          "qwindowtitle",
                                                             "title",         "reverse",
                                                             "session",       "style",
                                                             "stylesheet",    "widgetcount",
                                                             "display",       "name",
                                                             "nograb",        "dograb",
                                                             "visual",        "ncols"};

bool WholeNumber(const char* text, int32_t& value) {
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end && stop != text;
}

bool Seconds(const char* text, double& value) {
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end && stop != text;
}

}  // namespace

bool HasToolkitOptions(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i];
        if (word == "--") return false;
        if (!word.starts_with('-')) continue;
        word.remove_prefix(word.starts_with("--") ? 2 : 1);
        word = word.substr(0, word.find('='));
        for (std::string_view option : ToolkitOptions) {
            if (word == option) return true;
        }
    }
    return false;
}

std::string ViewUsage(const std::string& program) {
    return "Usage: " + program +
           " [OPTION]... [FILE]...\n"
           "Shows the spectra of wavspec reports and of recordings, zoomed and read bin by bin.\n"
           "A FILE that the signal library reads is analysed as wavspec would analyse it;\n"
           "any other FILE is read as a report of wavspec or wavspecgui.\n"
           "\n"
           "  -N, --fft-size N     FFT size for recordings (default 65536)\n"
           "  -W, --window NAME    window for recordings: no, hamming, hanning, triangular\n"
           "                       or welch (default hanning)\n"
           "  -s, --start SECONDS  the block of a recording starts this far in (default 0)\n"
           "  -m, --mode MODE      what the window shows first: spectrum (default), average,\n"
           "                       response, spectrogram or bands\n"
           "  -h, --help           show this help and exit\n"
           "  -V, --version        show the version and exit\n";
}

std::optional<ViewCommandLine> ParseViewCommandLine(int argc, char* argv[], std::string& error) {
    static const option Options[] = {{"fft-size", required_argument, nullptr, 'N'},
                                     {"window", required_argument, nullptr, 'W'},
                                     {"start", required_argument, nullptr, 's'},
                                     {"mode", required_argument, nullptr, 'm'},
                                     {"help", no_argument, nullptr, 'h'},
                                     {"version", no_argument, nullptr, 'V'},
                                     {nullptr, 0, nullptr, 0}};
    ViewCommandLine line;
    // The scanner's state is the C library's: start it afresh, and let it print nothing.
    optind = 0;
    opterr = 0;
    for (;;) {
        const int c = getopt_long(argc, argv, ":N:W:s:m:hV", Options, nullptr);
        if (c == -1) break;
        switch (c) {
            case 'N':
                if (!WholeNumber(optarg, line.Recording.FFTsize) ||
                    line.Recording.FFTsize < MinFFTsize) {
                    error = "the FFT size must be a whole number from " +
                            std::to_string(MinFFTsize) + " to 2147483647, not '" + optarg + "'";
                    return std::nullopt;
                }
                break;
            case 'W':
                if (auto kind = report::WindowNamed(optarg)) {
                    line.Recording.Window = *kind;
                } else {
                    error = std::string("unknown window '") + optarg +
                            "' (no, hamming, hanning, triangular or welch)";
                    return std::nullopt;
                }
                break;
            case 's':
                if (!Seconds(optarg, line.Recording.StartSeconds) ||
                    !std::isfinite(line.Recording.StartSeconds) ||
                    !(line.Recording.StartSeconds >= 0) ||
                    line.Recording.StartSeconds > MaxStartSeconds) {
                    error = std::string(
                                "the start must be a number of seconds from 0 to "
                                "2147483648, not '") +
                            optarg + "'";
                    return std::nullopt;
                }
                break;
            case 'm':
                if (auto mode = ModeOfWord(optarg)) {
                    line.StartMode = *mode;
                } else {
                    error = std::string("unknown mode '") + optarg +
                            "' (spectrum, average, response, spectrogram or bands)";
                    return std::nullopt;
                }
                break;
            case 'h':
                line.Help = true;
                break;
            case 'V':
                line.Version = true;
                break;
            case ':':
                error = std::string("option '") + argv[optind - 1] + "' needs a value";
                return std::nullopt;
            default:
                error = std::string("unknown option '") + argv[optind - 1] + "'";
                return std::nullopt;
        }
    }
    for (int i = optind; i < argc; ++i) line.Files.emplace_back(argv[i]);
    return line;
}

}  // namespace view
