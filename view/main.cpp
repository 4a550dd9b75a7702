// wavspec-view: opens the reports and recordings named on the command line in its window.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include <QApplication>
#include <QMessageBox>

#include "base/headroom.h"
#include "base/processors.h"
#include "gui_memory/gui_memory.h"
#include "view/command_line.h"
#include "view/main_window.h"

namespace {

/// The status of a run that memory was too short to start, as of one that opened nothing.
constexpr int ShortOfMemory = EXIT_FAILURE;

constexpr char StartMessage[] = "wavspec-view: not enough memory to start\n";

/// Runs before every library's start-up code: the loader calls the executable's
/// pre-initialisers before the constructors of any shared library it loaded.
[[gnu::section(".preinit_array"), gnu::used]] void (*const PreInitialiser)(int, char**, char**) =
    gui_memory::RefuseToStartShortOfMemory<StartMessage, sizeof StartMessage - 1, ShortOfMemory>;

/// The application whose events may run short of memory: such an event ends with a message
/// (on standard error, and in a box when one can be had) and the window goes on.
class ViewApplication : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc&) {
            SayShortOfMemory();
            return true;
        }
    }

  private:
    void SayShortOfMemory() {
        std::fputs("wavspec-view: not enough memory for that\n", stderr);
        if (saying_) return;  // the box itself ran short: the line above is all
        saying_ = true;
        try {
            QMessageBox::warning(activeWindow(), QStringLiteral("wavspec-view"),
                                 QStringLiteral("There is not enough memory for that."));
        } catch (const std::bad_alloc&) {
            // The line on standard error stands.
        }
        saying_ = false;
    }

    bool saying_ = false;
};

/// While the toolkit starts, turns its fatal message (no window system could be reached: no
/// display, or one that refuses) into one line and the status of a run that opened nothing,
/// instead of an abort. The platform layer's own warnings on the way there are left out, since
/// that line says it; other messages are written as the toolkit writes them.
class WindowSystemStart {
  public:
    WindowSystemStart() : previous_(qInstallMessageHandler(&Write)) {}
    ~WindowSystemStart() { qInstallMessageHandler(previous_); }
    WindowSystemStart(const WindowSystemStart&) = delete;
    WindowSystemStart& operator=(const WindowSystemStart&) = delete;

  private:
    static void Write(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtFatalMsg) {
            std::fputs(
                "wavspec-view: no display to open a window on (DISPLAY and WAYLAND_DISPLAY "
                "unset, or the display refused)\n",
                stderr);
            std::_Exit(EXIT_FAILURE);
        }
        if (context.category != nullptr && std::strncmp(context.category, "qt.qpa.", 7) == 0)
            return;
        const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    }

    QtMessageHandler previous_;
};

/// Prints the help or the version when line asks for one; whether it did.
bool PrintedInformation(const view::ViewCommandLine& line) {
    if (line.Help) {
        std::fputs(view::ViewUsage("wavspec-view").c_str(), stdout);
        return true;
    }
    if (line.Version) {
        std::printf("wavspec-view %s\n", WAVSPEC_VERSION);
        return true;
    }
    return false;
}

int Usage(const std::string& error) {
    std::fprintf(stderr, "wavspec-view: %s\nTry 'wavspec-view --help'.\n", error.c_str());
    return 2;
}

/// The window's run; throws std::bad_alloc when memory runs short before the window is shown.
int RunWindow(int argc, char* argv[], std::optional<view::ViewCommandLine> line) {
    if (!base::HasHeadroom(gui_memory::ToolkitStartBytes)) throw std::bad_alloc();
    std::optional<gui_memory::ThreadStartWatch> watch(std::in_place, StartMessage, ShortOfMemory);
    std::optional<WindowSystemStart> start(std::in_place);
    ViewApplication application(argc, argv);
    start.reset();
    if (!line) {
        // The toolkit has taken its own options (such as -platform) out of argv by now.
        std::string error;
        line = view::ParseViewCommandLine(argc, argv, error);
        if (!line) return Usage(error);
        if (PrintedInformation(*line)) return EXIT_SUCCESS;
    }
    gui_memory::StartFillThread();
    view::MainWindow window(line->Recording);
    window.SetMode(line->StartMode);
    window.show();
    watch.reset();
    window.Open(line->Files);
    const int status = application.exec();
    if (status != 0) return status;
    // Files named but none of them opened: the run failed.
    return line->Files.empty() || window.OpenedAny() ? EXIT_SUCCESS : EXIT_FAILURE;
}

/// The whole run; throws std::bad_alloc when memory runs short before the window is shown.
int Run(int argc, char* argv[]) {
    // Read before any window system is touched, so that --help, --version and a refusal need
    // no display; unless the toolkit's own options are among the words, when it is read once
    // the toolkit has taken those.
    std::optional<view::ViewCommandLine> line;
    if (!view::HasToolkitOptions(argc, argv)) {
        std::string error;
        line = view::ParseViewCommandLine(argc, argv, error);
        if (!line) return Usage(error);
        if (PrintedInformation(*line)) return EXIT_SUCCESS;
    }
    return RunWindow(argc, argv, std::move(line));
}

}  // namespace

int main(int argc, char* argv[]) {
    gui_memory::ShareOneHeap();
    try {
        // The library transforms on the calling thread alone unless allowed more; a long
        // spectrum of a large odd size may share its passes among the usable processors (the
        // variable takes 1 to 64), unless the user set the variable.
        const std::size_t threads = std::min<std::size_t>(base::UsableProcessors(), 64);
        ::setenv("QUOREL_TRANSFORM_THREADS", std::to_string(threads).c_str(), 0);
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Standard error is unbuffered: this allocates nothing.
        std::fputs(StartMessage, stderr);
        return ShortOfMemory;
    }
}
