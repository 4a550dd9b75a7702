// wavspec-plot: draws report files of wavspec as a PNG or SVG picture, or writes the numbers of
// one report as CSV or JSON.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <QGuiApplication>

#include "base/headroom.h"
#include "base/processors.h"
#include "base/work_sharing.h"
#include "plot/command_line.h"
#include "plot/data_export.h"
#include "plot/export_file.h"
#include "render/picture_file.h"
#include "report/report_reader.h"

namespace {

/// The program's exit statuses.
enum class Status : int { Drawn = 0, Usage = 1, Unreadable = 2, Unwritable = 3 };

/// Room that the libraries' start-up code takes before main runs. Short of it, their
/// constructors end the process their own way: the OpenMP runtime (loaded under the toolkit's
/// hashing) prints "Out of memory allocating 8 bytes" and exits with 1, and a registration of the
/// toolkit's throws std::bad_alloc where nothing catches it, an abort.
constexpr std::size_t StartHeadroomBytes = std::size_t{1} << 20;

/// Runs before every library's start-up code, as the program's own pre-initialiser, so that a
/// shortage there is said like any other. No library is set up yet, the C++ runtime among
/// them, so it uses system calls only.
void RefuseToStartShortOfMemory(int, char**, char**) {
    if (base::HasHeadroom(StartHeadroomBytes)) return;
    static constexpr char Message[] = "wavspec-plot: not enough memory to start\n";
    if (::write(STDERR_FILENO, Message, sizeof Message - 1) < 0) {
        // Nowhere left to say it; the status says it.
    }
    ::_exit(static_cast<int>(Status::Unreadable));
}

/// The dynamic loader calls the executable's pre-initialisers before the constructors of any
/// shared library it loaded.
[[gnu::section(".preinit_array"),
  gnu::used]] void (*const PreInitialiser)(int, char**, char**) = RefuseToStartShortOfMemory;

/// Qt's own notes (such as a missing runtime folder) would be lines on standard error beside the
/// program's one; only its errors get through.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "wavspec-plot: %s\n", message.toLocal8Bit().constData());
    }
}

Status Fail(Status status, const std::string& message) {
    std::fprintf(stderr, "wavspec-plot: %s\n", message.c_str());
    return status;
}

/// The message for a shortage of memory anywhere in the run. It allocates nothing, since an
/// allocation here would fail again and end the process.
Status ShortOfMemory(const plot::CommandLine& line) {
    if (line.Reports.size() == 1) {
        std::fprintf(stderr, "wavspec-plot: %s: not enough memory for the report\n",
                     line.Reports.front().c_str());
    } else {
        std::fputs("wavspec-plot: not enough memory for the report\n", stderr);
    }
    return Status::Unreadable;
}

/// A report that could not be read, with the message that says so.
struct Unread {
    std::string Message;
};

/// The run-th run (0 for the last) of the report at path, or of standard input for "-".
report::Report Read(const std::string& path, int run) {
    const std::string name = path == plot::StandardInput ? plot::ReportName(path) : path;
    try {
        return report::ReadReport(path, run);
    } catch (const report::ReportError& error) {
        throw Unread{name + ": " + error.what()};
    } catch (const std::system_error& error) {
        throw Unread{"cannot read " + name + ": " + error.code().message()};
    }
}

/// The reports at paths, in their order, each as Read gives it, read at the same time: one
/// reader keeps a few threads busy and has stretches on one thread (reading the file, taking
/// the lines in order) that another's reading fills, so two at least share a machine of two
/// cores or more, and more where it has cores for all their threads.
/// Throws what Read throws for the first report, in the command line's order, that failed.
std::vector<render::LabelledReport> ReadAll(const std::vector<std::string>& paths, int run) {
    std::vector<render::LabelledReport> reports(paths.size());
    std::vector<std::exception_ptr> failures(paths.size());
    std::atomic<std::size_t> next = 0;
    auto read = [&] {
        for (std::size_t k = next++; k < paths.size(); k = next++) {
            try {
                reports[k] = {plot::ReportName(paths[k]), Read(paths[k], run)};
            } catch (...) {
                failures[k] = std::current_exception();
            }
        }
    };
    const std::size_t cores = base::UsableProcessors();
    const std::size_t readers =
        std::min(paths.size(), cores < 2 ? std::size_t{1}
                                         : std::max(std::size_t{2}, cores / report::ReaderThreads));
    // A reader whose thread cannot be started reads after the caller's: fewer read them all.
    base::ShareWork(readers == 0 ? 0 : readers - 1, [&read](std::size_t) { read(); });
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    return reports;
}

/// The whole run, from the command line to the output; line is filled in first. Throws
/// std::bad_alloc when memory runs short anywhere, also while a message is put together.
Status Run(int argc, char* argv[], plot::CommandLine& line) {
    try {
        line = plot::ParseCommandLine(argc, argv);
    } catch (const plot::UsageError& error) {
        return Fail(Status::Usage, error.what());
    }
    if (line.Help) {
        std::fputs(plot::UsageText().c_str(), stdout);
        return Status::Drawn;
    }
    if (line.Version) {
        std::puts("wavspec-plot " WAVSPEC_VERSION);
        return Status::Drawn;
    }
    const auto picture = render::FormatOf(line.Output);
    const auto data = plot::DataFormatOf(line.Output);
    if (!picture && !data) {
        return Fail(Status::Usage, line.Output +
                                       ": the picture's name must end in .png or .svg, or in "
                                       ".csv or .json for its numbers");
    }
    if (data && line.Reports.size() > 1) {
        return Fail(Status::Usage, line.Output + ": a .csv or .json output holds one report, not " +
                                       std::to_string(line.Reports.size()));
    }

    try {
        std::vector<render::LabelledReport> reports;
        try {
            reports = ReadAll(line.Reports, line.Run);
        } catch (const Unread& unread) {
            return Fail(Status::Unreadable, unread.Message);
        }
        if (data) {
            // Row by row into the new file: the text is never held whole beside the report.
            plot::CommitExport(line.Output, "wavspec-plot", reports.front().Data,
                               reports.front().Name, *data);
            return Status::Drawn;
        }
        render::PictureFile output(line.Output, "wavspec-plot");
        // No display is needed: the picture is drawn offscreen unless a platform is chosen.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        qInstallMessageHandler(QtMessages);
        QGuiApplication application(argc, argv);
        output.Commit(reports, line.Options, *picture);
    } catch (const std::bad_alloc&) {
        throw;  // said by main, without allocating
    } catch (const std::exception& error) {
        return Fail(Status::Unwritable, "cannot write " + line.Output + ": " + error.what());
    }
    return Status::Drawn;
}

}  // namespace

int main(int argc, char* argv[]) {
    plot::CommandLine line;
    try {
        return static_cast<int>(Run(argc, argv, line));
    } catch (const std::bad_alloc&) {
        return static_cast<int>(ShortOfMemory(line));
    }
}
