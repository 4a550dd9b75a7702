// The view's spectrogram mode of one recording, offscreen, for the figures in bench/README.md:
// the measurement runs on a worker thread as the window's runner runs it, while this thread
// repaints the view every 50 ms and times each repaint. Prints the wall time to the first
// picture (the first columns measured) and to the whole, the slowest and the median repaint
// meanwhile, and the peak resident memory.
//   view_spectrogram FILE [WIDTH HEIGHT]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>

#include <sys/resource.h>
#include <time.h>

#include "base/processors.h"
#include "view/spectrogram_view.h"

namespace {

double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: view_spectrogram FILE [WIDTH HEIGHT]\n");
        return 2;
    }
    // As wavspec-view's main allows the transform its helpers.
    const std::string threads = std::to_string(base::UsableProcessors());
    setenv("QUOREL_TRANSFORM_THREADS", threads.c_str(), 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int one = 1;
    QApplication application(one, argv);
    view::SpectrogramView spectrogram;
    spectrogram.resize(argc == 4 ? std::atoi(argv[2]) : 1200, argc == 4 ? std::atoi(argv[3]) : 800);
    spectrogram.show();
    measurement::WelchSettings settings;
    settings.Path = argv[1];
    QElapsedTimer clock;
    clock.start();
    auto measure = spectrogram.Measure(settings);
    std::unique_ptr<view::ModeResult> result;
    measurement::Failure failure;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = measure([](double) { return true; }, failure);
        done = true;
    });
    // Wall time and this thread's processor time of each repaint: under a loaded machine the
    // difference is the time the thread waited for a processor.
    std::vector<double> repaints, cpu;
    double first = -1;
    while (!done) {
        QCoreApplication::processEvents();
        if (first < 0 && spectrogram.LevelAt(1, spectrogram.Span().StartS + 1e-3,
                                             spectrogram.Span().HighHz / 2) ==
                             spectrogram.LevelAt(1, spectrogram.Span().StartS + 1e-3,
                                                 spectrogram.Span().HighHz / 2)) {
            first = static_cast<double>(clock.elapsed()) / 1000;
        }
        QElapsedTimer paint;
        const double cpuBefore = ThreadMilliseconds();
        paint.start();
        spectrogram.repaint();
        repaints.push_back(static_cast<double>(paint.nsecsElapsed()) / 1e6);
        cpu.push_back(ThreadMilliseconds() - cpuBefore);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    worker.join();
    const double whole = static_cast<double>(clock.elapsed()) / 1000;
    if (!result) {
        std::fprintf(stderr, "%s\n", failure.Reason.c_str());
        return 1;
    }
    spectrogram.Show(std::move(result));
    std::sort(repaints.begin(), repaints.end());
    std::sort(cpu.begin(), cpu.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "first picture %.2f s, whole %.2f s, repaints %zu: median %.2f ms, slowest "
        "%.2f ms (processor %.2f ms), peak memory %.1f MiB\n",
        first, whole, repaints.size(), repaints.empty() ? 0 : repaints[repaints.size() / 2],
        repaints.empty() ? 0 : repaints.back(), cpu.empty() ? 0 : cpu.back(),
        usage.ru_maxrss / 1024.0);
    return 0;
}
