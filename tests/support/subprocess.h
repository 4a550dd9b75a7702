// Runs a program as a child process without a shell and collects what it writes.
#pragma once

#include <chrono>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fixture {

/// What a finished child left: both output streams and how it ended.
struct ProcessResult {
    std::string Out;
    std::string Err;
    /// The exit status as the shell sees it (0 .. 255), or -1 when a signal ended the child.
    int Status = -1;
    /// The signal that ended the child; 0 when it exited.
    int Signal = 0;
};

/// Where the child's standard output goes.
enum class ChildOutput {
    Captured,    ///< a pipe read into ProcessResult::Out
    Full,        ///< /dev/full, where every write fails with ENOSPC
    Closed,      ///< descriptor 1 closed
    ReaderGone,  ///< a pipe whose read end is closed before the program starts
};

/// Limits and surroundings set in the child before the program starts, and a signal sent to it
/// while it runs.
struct ChildLimits {
    /// RLIMIT_AS in bytes; 0 for none.
    rlim_t AddressSpace = 0;
    /// RLIMIT_FSIZE in bytes; 0 for none. SIGXFSZ is ignored, so writes beyond it fail, unless
    /// FileSizeSignal keeps its default action, which ends a program that does not ignore it.
    rlim_t FileSize = 0;
    bool FileSizeSignal = false;
    ChildOutput Out = ChildOutput::Captured;
    /// A signal sent to the child SignalAfter after it was started, unless it has ended by
    /// then; 0 for none.
    int Signal = 0;
    std::chrono::milliseconds SignalAfter{0};
};

/// Runs program with args (args[0] is what the program sees as its name) in folder cwd, with
/// standard input empty, and waits for it. Throws std::runtime_error when it cannot be started.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, const ChildLimits& limits = {});

}  // namespace fixture
