#include "console/option_scanner.h"

#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "report/window_function.h"

namespace {

constexpr char UsageText[] =
    " Use:  WavFileName.ext   [options]\n"
    "\twhere options is:\n"
    "\t\t-N -FFT size (default=65536)\n"
    "\t\t-F|f -Print all data (F-on,f-off(default))\n"
    "\t\t-S|s -Print sum by ranges(S-on(default),s-off)\n"
    "\t\t-D -Number of ranges (default=8)\n"
    "\t\t-W -windows function, may be: hamming,hanning,triangular or welch\n"
    "\t\t    else - no windows function\n"
    "\t\t";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// Leading white space, one optional sign, then digits up to the first other character; no
/// digits read as 0. Empty when the value lies outside the signed 32-bit range.
std::optional<int32_t> ReadDecimal(const char* text) {
    while (IsBlank(*text)) ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // Accumulated as a magnitude, so that the most negative value is read without overflow.
    const int64_t limit = negative ? -int64_t{std::numeric_limits<int32_t>::min()}
                                   : int64_t{std::numeric_limits<int32_t>::max()};
    int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        magnitude = magnitude * 10 + (*text - '0');
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

/// The window that -W names; a name of no window in the table is no name to the console, which
/// transforms an unknown name without a window and names it apart in the report.
WindowKind WindowByName(std::string_view name) {
    const std::optional<WindowKind> kind = report::WindowNamed(name);
    return kind && *kind != WindowKind::None ? *kind : WindowKind::Unknown;
}

/// The value of an integer option, or 0 and the option's error line when it is out of range.
struct IntegerOption {
    int32_t Value = 0;
    Failure Problem;
};

IntegerOption ReadIntegerOption(const char* argument, std::string_view what) {
    if (std::optional<int32_t> value = ReadDecimal(argument)) return {*value, Failure()};
    return {0, Failure(std::string(what) + " " + argument + " lies outside the range " +
                       std::to_string(std::numeric_limits<int32_t>::min()) + " .. " +
                       std::to_string(std::numeric_limits<int32_t>::max()))};
}

}  // namespace

int ScanOption(OptionScanner& scanner, int argc, const char* const argv[], const char* optionString,
               std::FILE* err) {
    scanner.OptionArg = nullptr;
    const bool silent = optionString[0] == ':';
    const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "";

    if (scanner.ClusterPos == nullptr) {
        if (scanner.ArgIndex >= argc || argv[scanner.ArgIndex][0] != '-') return -1;
        const char* word = argv[scanner.ArgIndex];
        if (word[1] == '-') {
            ++scanner.ArgIndex;
            return -1;
        }
        // A '-' alone is read as the letter '-' itself, which ends the scan below.
        scanner.ClusterPos = word[1] == '\0' ? word : word + 1;
    }

    scanner.OptionLetter = static_cast<unsigned char>(*scanner.ClusterPos++);
    const bool wordEnds = *scanner.ClusterPos == '\0';
    const char* entry =
        scanner.OptionLetter == ':' ? nullptr : std::strchr(optionString, scanner.OptionLetter);

    if (entry == nullptr) {
        if (wordEnds) scanner.ClusterPos = nullptr;
        // A '-' is left unconsumed, so that the caller sees the words left over.
        if (scanner.OptionLetter == '-') return -1;
        if (wordEnds) ++scanner.ArgIndex;
        if (scanner.ReportErrors && !silent) {
            std::fprintf(err, "%s: illegal option -- %c\n", program, scanner.OptionLetter);
        }
        return '?';
    }

    if (entry[1] != ':') {
        if (wordEnds) {
            scanner.ClusterPos = nullptr;
            ++scanner.ArgIndex;
        }
        return scanner.OptionLetter;
    }

    if (!wordEnds) {
        scanner.OptionArg = scanner.ClusterPos;
    } else if (++scanner.ArgIndex >= argc) {
        scanner.ClusterPos = nullptr;
        if (silent) return ':';
        if (scanner.ReportErrors) {
            std::fprintf(err, "%s: option requires an argument -- %c\n", program,
                         scanner.OptionLetter);
        }
        return '?';
    } else {
        scanner.OptionArg = argv[scanner.ArgIndex];
    }
    scanner.ClusterPos = nullptr;
    ++scanner.ArgIndex;
    return scanner.OptionLetter;
}

NextOptionResult NextOption(OptionScanner& scanner, int argc, const char* const argv[],
                            char* buffer, std::size_t size, const ConsoleStreams& streams) {
    int result = ScanOption(scanner, argc, argv, OptionString, streams.Err);
    if (result == -1 && scanner.ArgIndex != argc) return {result, PrintUsage(true, streams.Out)};
    if (size > 0) {
        std::size_t length = 0;
        if (scanner.OptionArg != nullptr) {
            length = std::strlen(scanner.OptionArg);
            if (length > size - 1) length = size - 1;
            std::memcpy(buffer, scanner.OptionArg, length);
        }
        buffer[length] = '\0';
    }
    return {result, std::nullopt};
}

RunEnd ApplyOption(ConsoleSettings& settings, int result, const char* argument, std::FILE* out) {
    AnalysisSettings& analysis = settings.Analysis;
    switch (result) {
        case 'N':
        case 'n': {
            IntegerOption size = ReadIntegerOption(argument, "FFT size");
            analysis.FFTsize = size.Value;
            settings.FFTsizeError = std::move(size.Problem);
            return std::nullopt;
        }
        case 'D':
        case 'd': {
            IntegerOption ranges = ReadIntegerOption(argument, "Number of ranges");
            analysis.Ranges = ranges.Value;
            settings.RangesError = std::move(ranges.Problem);
            return std::nullopt;
        }
        case 'W':
        case 'w':
            analysis.WindowFunction = WindowByName(argument);
            return std::nullopt;
        case 'F':
            analysis.DataLog = true;
            return std::nullopt;
        case 'f':
            analysis.DataLog = false;
            return std::nullopt;
        case 'S':
            analysis.SumRanges = true;
            return std::nullopt;
        case 's':
            analysis.SumRanges = false;
            return std::nullopt;
        case 'h':
            return PrintUsage(false, out);
        default:
            return PrintUsage(true, out);
    }
}

RunEnd PrintUsage(bool end, std::FILE* out) {
    std::fputs(UsageText, out);
    if (end) return ExitStatus::Usage;
    return std::nullopt;
}

RunEnd ReadOptions(ConsoleSettings& settings, OptionScanner& scanner, int argc,
                   const char* const argv[], const ConsoleStreams& streams) {
    char argument[ArgumentBufferSize];
    for (;;) {
        NextOptionResult next = NextOption(scanner, argc, argv, argument, sizeof argument, streams);
        if (next.End) return next.End;
        if (next.Result == -1) return std::nullopt;
        if (RunEnd end = ApplyOption(settings, next.Result, argument, streams.Out)) return end;
    }
}
