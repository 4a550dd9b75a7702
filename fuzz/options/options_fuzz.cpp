// Feeds arbitrary argument vectors through the option loop of wavspec, and through the scanner
// with an arbitrary option string, checking the scanner's invariants at every step.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/option_scanner.h"

namespace {

// Words beyond this many add nothing that fewer words do not reach.
constexpr std::size_t MaxWords = 64;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

std::FILE* Discard() {
    static std::FILE* sink = std::fopen("/dev/null", "w");
    return sink;
}

/// The input split at zero bytes into words.
std::vector<std::string> Words(const uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size && words.size() <= MaxWords; ++i) {
        if (data[i] == 0) {
            words.emplace_back();
        } else {
            words.back().push_back(static_cast<char>(data[i]));
        }
    }
    return words;
}

/// Calls a scan may take: one per letter and one per word, and the last one.
int MaxSteps(const std::vector<const char*>& argv) {
    int steps = 1;
    for (const char* word : argv) {
        if (word != nullptr) steps += 1 + static_cast<int>(std::strlen(word));
    }
    return steps;
}

void CheckOptionLoop(const std::vector<const char*>& argv) {
    const int argc = static_cast<int>(argv.size()) - 1;
    const int maxSteps = MaxSteps(argv);
    ConsoleSettings settings;
    OptionScanner scanner;
    scanner.ArgIndex = 2;
    const ConsoleStreams streams{Discard(), Discard()};

    char argument[ArgumentBufferSize];
    RunEnd end;
    for (int steps = 0;; ++steps) {
        Check(steps <= maxSteps, "the scan ends");
        std::memset(argument, 'x', sizeof argument);
        NextOptionResult next =
            NextOption(scanner, argc, argv.data(), argument, sizeof argument, streams);
        Check(scanner.ArgIndex >= 2 && scanner.ArgIndex <= argc, "ArgIndex stays in the vector");
        if (next.End) {
            end = next.End;
            break;
        }
        Check(std::memchr(argument, '\0', sizeof argument) != nullptr, "the argument ends in NUL");
        if (next.Result == -1) break;
        if ((end = ApplyOption(settings, next.Result, argument, Discard()))) break;
    }
    if (end) {
        Check(*end == ExitStatus::Usage, "a refused command line ends with the usage status");
    } else {
        Check(scanner.ArgIndex == argc, "a normal end consumes every word");
    }
    const AnalysisSettings& analysis = settings.Analysis;
    Check(static_cast<int>(analysis.WindowFunction) >= 0 &&
              static_cast<int>(analysis.WindowFunction) <= static_cast<int>(WindowKind::Unknown),
          "a known window kind");
    (void)SettingsError(analysis);
}

void CheckScanner(const char* optionString, const std::vector<const char*>& argv) {
    const int argc = static_cast<int>(argv.size()) - 1;
    const int maxSteps = MaxSteps(argv);
    OptionScanner scanner;
    for (int steps = 0;; ++steps) {
        Check(steps <= maxSteps, "the scan ends");
        const int result = ScanOption(scanner, argc, argv.data(), optionString, Discard());
        Check(scanner.ArgIndex >= 1 && scanner.ArgIndex <= argc, "ArgIndex stays in the vector");
        if (result == -1) break;
        if (result == '?' || result == ':') continue;
        Check(result != 0 && std::strchr(optionString, result) != nullptr,
              "a returned letter is in the option string");
        const char* entry = std::strchr(optionString, result);
        Check((entry[1] == ':') == (scanner.OptionArg != nullptr),
              "an argument exactly for the letters that take one");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<std::string> words = Words(data, size);

    // The program's own loop: word 0 the name, word 1 the path, the input's words after them.
    std::vector<const char*> argv = {"wavspec", "a.wav"};
    for (const std::string& word : words) argv.push_back(word.c_str());
    argv.push_back(nullptr);
    CheckOptionLoop(argv);

    // The scanner alone, with the first word as the option string.
    std::vector<const char*> scanned = {"scan"};
    for (std::size_t i = 1; i < words.size(); ++i) scanned.push_back(words[i].c_str());
    scanned.push_back(nullptr);
    CheckScanner(words[0].c_str(), scanned);
    return 0;
}
