// wavspec: analyses the frequency content of one block of a stereo WAV file.
#include <csignal>
#include <cstddef>
#include <cstdio>

#include "base/headroom.h"
#include "console/console_driver.h"
#include "console/standard_output.h"

int main(int argc, char* argv[]) {
    KeepStandardDescriptorsOpen();
    // The C++ runtime takes its reserve for exceptions before main, and without it the first
    // std::bad_alloc would end the process instead of the run. The reserve is gone exactly when
    // far less than this probe was free before main.
    if (!base::HasHeadroom(std::size_t{1} << 20)) return ExitCode(ExitStatus::OutOfMemory);
    // A reader of standard output that has gone is a failed write, seen at the end of the run.
    std::signal(SIGPIPE, SIG_IGN);
    ConsoleState state;
    const ExitStatus status = RunConsole(state, argc, argv, {stdout, stderr});
    return ExitCode(FinishStandardOutput(status, stdout, stderr, argc > 0 ? argv[0] : nullptr));
}
