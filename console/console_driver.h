// The run of wavspec: options, the WAV file's header description, one block read and
// transformed, and the report file named after the WAV file.
#pragma once

#include <string>

#include "console/exit_status.h"
#include "console/option_scanner.h"

/// Everything one run keeps: a test makes a fresh one per run, the program one for its life.
struct ConsoleState {
    ConsoleSettings Settings;
    OptionScanner Scanner;
    /// The WAV path, word 1 of the argument vector.
    std::string Path;
};

/// Performs one run over argv (word 0 the program name as invoked, word 1 the WAV path, the
/// options after it) and returns its exit status (ExitStatus); writes only to the given streams
/// and to the report file. A shortage of memory anywhere in the run ends it with
/// ExitStatus::OutOfMemory.
ExitStatus RunConsole(ConsoleState& state, int argc, const char* const argv[],
                      const ConsoleStreams& streams);
