// wavspec: analyses the frequency content of one block of a stereo WAV file.
#include <csignal>
#include <cstdio>

#include "console/console_driver.h"
#include "console/standard_output.h"

int main(int argc, char* argv[]) {
    KeepStandardDescriptorsOpen();
    if (!MemoryForARun()) return ExitOutOfMemory;
    // A reader of standard output that has gone is a failed write, seen at the end of the run.
    std::signal(SIGPIPE, SIG_IGN);
    ConsoleState state;
    const int status = RunConsole(state, argc, argv, {stdout, stderr});
    return FinishStandardOutput(status, stdout, stderr, argc > 0 ? argv[0] : nullptr);
}
