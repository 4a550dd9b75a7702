// wavspec-view: opens the reports and recordings named on the command line in its window.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>

#include "view/command_line.h"
#include "view/main_window.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    std::string error;
    const auto line = view::ParseViewCommandLine(argc, argv, error);
    if (!line) {
        std::fprintf(stderr, "wavspec-view: %s\nTry 'wavspec-view --help'.\n", error.c_str());
        return 2;
    }
    if (line->Help) {
        std::fputs(view::ViewUsage("wavspec-view").c_str(), stdout);
        return 0;
    }
    if (line->Version) {
        std::printf("wavspec-view %s\n", WAVSPEC_VERSION);
        return 0;
    }
    view::MainWindow window(line->Recording);
    window.show();
    window.Open(line->Files);
    const int status = application.exec();
    if (status != 0) return status;
    // Files named but none of them opened: the run failed.
    return line->Files.empty() || window.OpenedAny() ? EXIT_SUCCESS : EXIT_FAILURE;
}
