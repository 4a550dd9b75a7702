// The run of wavspec: options, the WAV file's header description, one block read and
// transformed, and the report file named after the WAV file.
#pragma once

#include <string>

#include "console/option_scanner.h"

/// Exit statuses of a run; the usage text ends one with UsageStatus.
enum ExitStatus : int {
    ExitReportWritten = 0,
    ExitCannotOpen = 1,
    ExitShortRead = 2,
    /// A setting beyond what the analysis accepts; reported before the WAV file is opened.
    ExitBadSetting = 3,
    /// The report file could not be written; an earlier one of that name is left as it was.
    ExitCannotWriteReport = 4,
    /// A buffer of the block could not be allocated; the shell sees 254.
    ExitOutOfMemory = -2,
};

/// Everything one run keeps: a test makes a fresh one per run, the program one for its life.
struct ConsoleState {
    ConsoleSettings Settings;
    OptionScanner Scanner;
    /// The WAV path, word 1 of the argument vector.
    std::string Path;
};

/// Performs one run over argv (word 0 the program name as invoked, word 1 the WAV path, the
/// options after it) and returns its exit status; writes only to the given streams and to the
/// report file.
int RunConsole(ConsoleState& state, int argc, const char* const argv[],
               const ConsoleStreams& streams);
