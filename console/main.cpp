// wavspec: analyses the frequency content of one block of a stereo WAV file.
#include <cstdio>

#include "console/console_driver.h"

int main(int argc, char* argv[]) {
    ConsoleState state;
    return RunConsole(state, argc, argv, {stdout, stderr});
}
