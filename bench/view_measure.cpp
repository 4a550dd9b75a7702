// One measurement of wavspec-view's average or response mode without its window, for
// bench/view_modes: what the mode's worker thread runs on the tool bars' settings, then exits.
// With an OUTPUT, the mode's page shows the result (logarithmic frequency) and exports it, as
// File > Export view does: the pictures of the manual and the README are made so.
//   view_measure average|response FILE SEGMENT [OUTPUT]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>

#include "base/processors.h"
#include "view/average_view.h"
#include "view/response_view.h"

int main(int argc, char* argv[]) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: view_measure average|response FILE SEGMENT [OUTPUT]\n");
        return 2;
    }
    // As the program itself does at its start.
    const std::size_t threads = std::min<std::size_t>(base::UsableProcessors(), 64);
    ::setenv("QUOREL_TRANSFORM_THREADS", std::to_string(threads).c_str(), 0);
    measurement::WelchSettings settings;
    settings.Path = argv[2];
    settings.Segment = std::atoi(argv[3]);
    settings.Overlap = settings.Segment / 2;
    const std::string mode = argv[1];
    measurement::Failure failure;
    std::unique_ptr<view::ModeResult> result;
    if (mode == "average") {
        result = view::MeasureAverageMode(settings, failure);
    } else {
        result = view::MeasureResponseMode(settings, {}, failure);
    }
    if (!result) {
        std::fprintf(stderr, "%s\n", failure.Reason.c_str());
        return 1;
    }
    if (argc == 4) return 0;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    std::unique_ptr<view::ModeView> page;
    if (mode == "average") {
        page = std::make_unique<view::AverageView>();
    } else {
        page = std::make_unique<view::ResponseView>();
    }
    page->SetLogarithmic(true);
    page->Show(std::move(result));
    std::string message;
    if (!page->Export(argv[4], message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    return 0;
}
