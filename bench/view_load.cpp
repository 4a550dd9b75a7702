// One load of wavspec-view without its window, for bench/view_e2e: opens the file as the window's
// worker does (a report through the reader, a recording through the analysis) and exits.
//   view_load FILE [-N N] [-W NAME]
#include <cstdio>
#include <string>

#include "view/command_line.h"
#include "view/open_input.h"

int main(int argc, char* argv[]) {
    std::string error;
    const auto line = view::ParseViewCommandLine(argc, argv, error);
    if (!line || line->Files.size() != 1) {
        std::fprintf(stderr, "usage: view_load FILE [-N N] [-W NAME] %s\n", error.c_str());
        return 2;
    }
    try {
        view::LoadProgress progress;
        const auto layer = view::OpenInput(line->Files.front(), line->Recording, progress);
        std::printf("%zu lines, %zu bytes beside the summary\n", layer->LineCount(),
                    layer->Bytes());
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}
