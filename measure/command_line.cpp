#include "measure/command_line.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include <getopt.h>

namespace measure {
namespace {

enum LongOnly {
    OptOverlap = 256,
    OptBeta,
    OptAverage,
    OptStart,
    OptDuration,
    OptChannels,
    OptScale,
    OptSmooth,
    OptCalibrate,
    OptFormat,
    OptProgress,
    OptReference,
    OptEstimator,
    OptMinCoherence,
    OptDelay,
    OptFundamental,
    OptHarmonics,
    OptBandwidth,
    OptWeighting,
    OptFraction,
    OptLogFrequency,
    OptWidth,
    OptHeight,
    OptHelp,
    OptVersion,
};

constexpr std::array<option, 29> Options{{
    {"segment", required_argument, nullptr, 'N'},
    {"overlap", required_argument, nullptr, OptOverlap},
    {"window", required_argument, nullptr, 'W'},
    {"beta", required_argument, nullptr, OptBeta},
    {"average", required_argument, nullptr, OptAverage},
    {"start", required_argument, nullptr, OptStart},
    {"duration", required_argument, nullptr, OptDuration},
    {"channels", required_argument, nullptr, OptChannels},
    {"scale", required_argument, nullptr, OptScale},
    {"smooth", required_argument, nullptr, OptSmooth},
    {"calibrate", required_argument, nullptr, OptCalibrate},
    {"output", required_argument, nullptr, 'o'},
    {"format", required_argument, nullptr, OptFormat},
    {"progress", no_argument, nullptr, OptProgress},
    {"quiet", no_argument, nullptr, 'q'},
    {"jobs", required_argument, nullptr, 'j'},
    {"reference", required_argument, nullptr, OptReference},
    {"estimator", required_argument, nullptr, OptEstimator},
    {"min-coherence", required_argument, nullptr, OptMinCoherence},
    {"delay", required_argument, nullptr, OptDelay},
    {"fundamental", required_argument, nullptr, OptFundamental},
    {"harmonics", required_argument, nullptr, OptHarmonics},
    {"bandwidth", required_argument, nullptr, OptBandwidth},
    {"weighting", required_argument, nullptr, OptWeighting},
    {"fraction", required_argument, nullptr, OptFraction},
    {"log-frequency", no_argument, nullptr, OptLogFrequency},
    {"width", required_argument, nullptr, OptWidth},
    {"height", required_argument, nullptr, OptHeight},
    {"help", no_argument, nullptr, OptHelp},
}};

bool Integer(const char* text, long long low, long long high, long long& value) {
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

bool Decimal(const char* text, double& value) {
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0' && std::isfinite(value);
}

bool Pair(const std::string& text, char separator, double& first, double& second) {
    auto at = text.find(separator);
    if (at == std::string::npos) return false;
    return Decimal(text.substr(0, at).c_str(), first) &&
           Decimal(text.substr(at + 1).c_str(), second);
}

struct Scanner {
    CommandLine& line;
    std::string& message;
    std::string percent = "50";

    bool Wrong(const std::string& option, const char* argument, const char* what) {
        message = "--" + option + " " + argument + ": " + what;
        return false;
    }

    /// The segments: their size, overlap, window and averaging; nullopt for a code of another
    /// group.
    std::optional<bool> TakeSegments(int code, const char* name, const char* argument) {
        long long whole = 0;
        double value = 0;
        switch (code) {
            case 'N':
                if (!Integer(argument, 1, 1 << 30, whole))
                    return Wrong(name, argument, "not a segment size");
                line.Segment = static_cast<int>(whole);
                return true;
            case OptOverlap:
                percent = argument;
                return true;
            case 'W':
                line.WindowGiven = true;
                if (!report::PeriodicWindowFromName(argument, line.Window.Kind)) {
                    return Wrong(
                        name, argument,
                        "unknown window (hann, hamming, blackman-harris, flat-top, kaiser, "
                        "rectangular)");
                }
                return true;
            case OptBeta:
                if (!Decimal(argument, value) || value < 0)
                    return Wrong(name, argument, "not a beta of 0 or more");
                line.Window.Beta = value;
                return true;
            case OptAverage:
                if (std::string_view(argument) == "mean") {
                    line.Average = measurement::Averaging::Mean;
                } else if (std::string_view(argument) == "median") {
                    line.Average = measurement::Averaging::Median;
                } else if (std::string_view(argument) == "peak") {
                    line.Average = measurement::Averaging::Peak;
                } else {
                    return Wrong(name, argument, "unknown averaging (mean, median, peak)");
                }
                return true;
            case OptStart:
                if (!Decimal(argument, value) || value < 0)
                    return Wrong(name, argument, "not a start in seconds");
                line.Span.StartSeconds = value;
                return true;
            case OptDuration:
                if (!Decimal(argument, value) || value < 0)
                    return Wrong(name, argument, "not a duration in seconds");
                line.Span.DurationSeconds = value;
                return true;
            case OptChannels: {
                double first = 0, second = 0;
                if (!Pair(argument, ',', first, second) || first < 1 || second < 1 ||
                    first != std::floor(first) || second != std::floor(second) || first == second) {
                    return Wrong(name, argument, "not two channel numbers A,B");
                }
                line.Channels = {static_cast<int>(first), static_cast<int>(second)};
                return true;
            }
        }
        return std::nullopt;
    }

    /// The outputs and the run: scale, smoothing, calibration, files and jobs; nullopt for a code
    /// of another group.
    std::optional<bool> TakeOutputs(int code, const char* name, const char* argument) {
        long long whole = 0;
        switch (code) {
            case OptScale:
                if (std::string_view(argument) == "spectrum") {
                    line.Scaling = measurement::Scale::Spectrum;
                } else if (std::string_view(argument) == "density") {
                    line.Scaling = measurement::Scale::Density;
                } else {
                    return Wrong(name, argument, "unknown scale (spectrum, density)");
                }
                return true;
            case OptSmooth:
                if (!Integer(argument, 1, 1000, whole))
                    return Wrong(name, argument, "not a fraction of an octave");
                line.Smooth = static_cast<int>(whole);
                return true;
            case OptCalibrate: {
                double first = 0, second = 0;
                if (Pair(argument, ',', first, second)) {
                    line.Calibration[0] = first;
                    line.Calibration[1] = second;
                } else if (Decimal(argument, first)) {
                    line.Calibration[0] = line.Calibration[1] = first;
                } else {
                    return Wrong(name, argument, "not a level in dB (DB or DB1,DB2)");
                }
                line.Calibrated = true;
                return true;
            }
            case 'o':
                line.Output = argument;
                return true;
            case OptFormat:
                line.FormatGiven = true;
                if (!FormatOfName(std::string(".") + argument, line.OutputFormat)) {
                    return Wrong(name, argument, "unknown format (csv, json, png, svg)");
                }
                return true;
            case OptProgress:
                line.Progress = true;
                return true;
            case 'q':
                line.Quiet = true;
                return true;
            case 'j':
                if (!Integer(argument, 1, 1024, whole))
                    return Wrong(name, argument, "not a number of jobs");
                line.Jobs = static_cast<int>(whole);
                return true;
        }
        return std::nullopt;
    }

    /// Response's options; nullopt for a code of another group.
    std::optional<bool> TakeResponse(int code, const char* name, const char* argument) {
        long long whole = 0;
        double value = 0;
        switch (code) {
            case OptReference:
                if (!Integer(argument, 1, 2, whole))
                    return Wrong(name, argument, "not channel 1 or 2");
                line.Reference = static_cast<int>(whole);
                return true;
            case OptEstimator:
                if (std::string_view(argument) == "H1" || std::string_view(argument) == "h1") {
                    line.H2 = false;
                } else if (std::string_view(argument) == "H2" ||
                           std::string_view(argument) == "h2") {
                    line.H2 = true;
                } else {
                    return Wrong(name, argument, "unknown estimator (H1, H2)");
                }
                return true;
            case OptMinCoherence:
                if (!Decimal(argument, value) || value < 0 || value > 1)
                    return Wrong(name, argument, "not a coherence from 0 to 1");
                line.MinCoherence = value;
                return true;
            case OptDelay:
                if (std::string_view(argument) == "auto") {
                    line.DelayAuto = true;
                } else if (Integer(argument, -(1LL << 40), 1LL << 40, whole)) {
                    line.DelayAuto = false;
                    line.DelaySamples = whole;
                } else {
                    return Wrong(name, argument, "not auto or a number of samples");
                }
                return true;
        }
        return std::nullopt;
    }

    /// Distortion's, bands' and the spectrogram's options; nullopt for a code of another group.
    std::optional<bool> TakeTables(int code, const char* name, const char* argument) {
        long long whole = 0;
        double value = 0;
        switch (code) {
            case OptFundamental:
                if (!Decimal(argument, value) || value <= 0)
                    return Wrong(name, argument, "not a frequency in Hz");
                line.Fundamental = value;
                return true;
            case OptHarmonics:
                if (!Integer(argument, 2, 100, whole))
                    return Wrong(name, argument, "not a harmonic order from 2 to 100");
                line.Harmonics = static_cast<int>(whole);
                return true;
            case OptBandwidth:
                if (!Pair(argument, ':', line.BandLow, line.BandHigh) || line.BandLow < 0 ||
                    line.BandHigh <= line.BandLow) {
                    return Wrong(name, argument, "not a band LO:HI in Hz");
                }
                return true;
            case OptWeighting:
                if (!measurement::WeightingFromName(argument, line.Weighting)) {
                    return Wrong(name, argument, "unknown weighting (A, C, Z)");
                }
                return true;
            case OptFraction:
                if (!Integer(argument, 1, 24, whole) ||
                    (whole != 1 && whole != 3 && whole != 6 && whole != 12 && whole != 24)) {
                    return Wrong(name, argument, "not a fraction 1, 3, 6, 12 or 24");
                }
                line.Fraction = static_cast<int>(whole);
                return true;
            case OptLogFrequency:
                line.LogFrequency = true;
                return true;
            case OptWidth:
            case OptHeight:
                if (!Integer(argument, 16, 16384, whole))
                    return Wrong(name, argument, "not a size from 16 to 16384");
                (code == OptWidth ? line.Width : line.Height) = static_cast<int>(whole);
                return true;
        }
        return std::nullopt;
    }

    bool Take(int code, const char* name, const char* argument) {
        for (auto take : {&Scanner::TakeSegments, &Scanner::TakeOutputs, &Scanner::TakeResponse,
                          &Scanner::TakeTables}) {
            if (auto taken = (this->*take)(code, name, argument)) return *taken;
        }
        message = "unknown option";
        return false;
    }
};

struct NamedCommand {
    std::string_view Name;
    Command Run;
};

constexpr std::array<NamedCommand, 5> Commands{{
    {"average", Command::Average},
    {"response", Command::Response},
    {"distortion", Command::Distortion},
    {"bands", Command::Bands},
    {"spectrogram", Command::Spectrogram},
}};

}  // namespace

// Wide enough for N x percent with twenty decimals; __extension__ says that the type is meant.
__extension__ typedef unsigned __int128 Wide;

bool OverlapFrames(const std::string& percent, int segment, int& frames) {
    // The percentage as whole / 10^digits, so that N x percent / 100 is floored exactly.
    Wide whole = 0;
    Wide scale = 1;
    bool point = false;
    bool digit = false;
    for (char c : percent) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
            if (scale > static_cast<Wide>(1e20)) return false;
            whole = whole * 10 + (c - '0');
            if (point) scale *= 10;
        } else {
            return false;
        }
    }
    if (!digit || whole >= 100 * scale) return false;
    frames = static_cast<int>(whole * static_cast<unsigned>(segment) / (100 * scale));
    return true;
}

bool FormatOfName(const std::string& name, Format& format) {
    auto ends = [&](std::string_view suffix) {
        return name.size() >= suffix.size() &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (ends(".csv")) {
        format = Format::Csv;
    } else if (ends(".json")) {
        format = Format::Json;
    } else if (ends(".png")) {
        format = Format::Png;
    } else if (ends(".svg")) {
        format = Format::Svg;
    } else {
        return false;
    }
    return true;
}

Scan ScanCommandLine(int argc, char** argv, CommandLine& line, std::string& message) {
    Scanner scanner{line, message};
    bool help = false;
    bool version = false;
    std::array<option, Options.size() + 2> table{};
    std::copy(Options.begin(), Options.end(), table.begin());
    table[Options.size()] = {"version", no_argument, nullptr, OptVersion};
    optind = 0;
    opterr = 0;
    int index = -1;
    // "+" stops at the first operand, so that the command comes first; the rest is scanned again.
    int code;
    while ((code = getopt_long(argc, argv, "+N:W:o:qj:", table.data(), &index)) != -1) {
        if (code == OptHelp) {
            help = true;
        } else if (code == OptVersion) {
            version = true;
        } else if (code == '?' || code == ':') {
            message = std::string("unknown or incomplete option ") + argv[optind - 1];
            return Scan::Wrong;
        } else {
            message = "the command comes before the options";
            return Scan::Wrong;
        }
    }
    if (help) return Scan::Help;
    if (version) return Scan::Version;
    if (optind >= argc) {
        message = "no command (average, response, distortion, bands, spectrogram)";
        return Scan::Wrong;
    }
    std::string_view command = argv[optind];
    bool known = false;
    for (const auto& named : Commands) {
        if (named.Name == command) {
            line.Run = named.Run;
            known = true;
        }
    }
    if (!known) {
        message = std::string("unknown command ") + argv[optind];
        return Scan::Wrong;
    }
    int rest = argc - optind;
    char** restArgs = argv + optind;
    optind = 0;
    while ((code = getopt_long(rest, restArgs, "N:W:o:qj:", table.data(), &index)) != -1) {
        if (code == OptHelp) return Scan::Help;
        if (code == OptVersion) return Scan::Version;
        if (code == '?' || code == ':') {
            message = std::string("unknown or incomplete option ") + restArgs[optind - 1];
            return Scan::Wrong;
        }
        std::string name;
        for (const auto& entry : table) {
            if (entry.name != nullptr && entry.val == code) name = entry.name;
        }
        if (!scanner.Take(code, name.c_str(), optarg)) return Scan::Wrong;
    }
    for (int i = optind; i < rest; ++i) line.Files.emplace_back(restArgs[i]);
    if (line.Files.empty()) {
        message = "no FILE to measure";
        return Scan::Wrong;
    }
    if (line.Run == Command::Distortion && !line.WindowGiven) {
        line.Window = {report::PeriodicWindowKind::Kaiser, 20};
    }
    if (!OverlapFrames(scanner.percent, line.Segment, line.Overlap)) {
        message = "--overlap " + scanner.percent + ": not a percentage from 0 to below 100";
        return Scan::Wrong;
    }
    if (line.Segment < 16) {
        message = "--segment " + std::to_string(line.Segment) + ": the segment must be at least 16";
        return Scan::Wrong;
    }
    if (!line.Output.empty() && line.Output != "-" && !line.FormatGiven) {
        FormatOfName(line.Output, line.OutputFormat);
    }
    return Scan::Run;
}

}  // namespace measure
