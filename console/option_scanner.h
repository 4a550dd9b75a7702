// The command-line options of wavspec: a getopt-style scanner of its own, the action of each
// option on the settings, and the usage text. Nothing here ends the process: a run that must
// end hands its exit status back to the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "analysis/spectrum.h"
#include "console/exit_status.h"
#include "console/failure.h"

/// The letters wavspec accepts; a letter followed by ':' takes an argument.
inline constexpr char OptionString[] = "N:n:D:d:W:w:FfSsh";

/// Bytes of the buffer that receives an option's argument: longer arguments are cut to 127.
inline constexpr std::size_t ArgumentBufferSize = 128;

/// The exit status of a run that must end now; empty while the run goes on.
using RunEnd = std::optional<ExitStatus>;

/// Where the console writes: Out takes the usage text and the driver's lines, Err the
/// scanner's two messages.
struct ConsoleStreams {
    std::FILE* Out;
    std::FILE* Err;
};

/// State of one scan over an argument vector.
struct OptionScanner {
    /// Index of the next word to examine; after the scan, of the first word not consumed.
    int32_t ArgIndex = 1;
    /// Rest of the current word still to be read as letters; null when a new word is due.
    const char* ClusterPos = nullptr;
    /// The letter read by the last call, also one that was refused.
    int OptionLetter = 0;
    /// Argument of the last letter returned that takes one; null otherwise.
    const char* OptionArg = nullptr;
    /// While on, refusals are written to the error stream.
    bool ReportErrors = true;
};

/// The settings the options change. The values derived from the FFT size are formed where they
/// are used, from the block of the analysis.
struct ConsoleSettings {
    AnalysisSettings Analysis;
    /// An -N or -D argument beyond the 32-bit range, its reason one line; a later option of the
    /// same kind replaces it.
    Failure FFTsizeError;
    Failure RangesError;
};

/// One step of the scan: an option letter (with OptionArg set if it takes an argument), '?'
/// for a letter not in optionString, the letter ':' or a missing argument (':' instead when
/// optionString begins with ':'), or -1 at the end of the options. Refusals are written to err,
/// headed by argv[0], unless optionString begins with ':' or ReportErrors is off.
int ScanOption(OptionScanner& scanner, int argc, const char* const argv[], const char* optionString,
               std::FILE* err);

/// What NextOption hands the option loop.
struct NextOptionResult {
    /// ScanOption's result.
    int Result;
    /// Set when words are left that are not options: the usage text has been written.
    RunEnd End;
};

/// Scans one option of OptionString and copies its argument (at most size - 1 characters, then
/// a zero byte) into buffer, or leaves buffer empty for a letter without one.
NextOptionResult NextOption(OptionScanner& scanner, int argc, const char* const argv[],
                            char* buffer, std::size_t size, const ConsoleStreams& streams);

/// Applies the result of NextOption with its argument to settings: -h writes the usage text and
/// goes on; a refused option writes it and ends the run with ExitStatus::Usage.
RunEnd ApplyOption(ConsoleSettings& settings, int result, const char* argument, std::FILE* out);

/// Writes the usage text to out; with end set the run ends with ExitStatus::Usage.
RunEnd PrintUsage(bool end, std::FILE* out);

/// The option loop over argv from scanner.ArgIndex on: NextOption and ApplyOption in turn until
/// the end of the options, or until an option ends the run.
RunEnd ReadOptions(ConsoleSettings& settings, OptionScanner& scanner, int argc,
                   const char* const argv[], const ConsoleStreams& streams);
