// wavspec-plot: draws report files of wavspec as a PNG or SVG picture, or writes the numbers of
// one report as CSV or JSON.
#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <QGuiApplication>

#include "plot/command_line.h"
#include "plot/data_export.h"
#include "plot/picture_file.h"
#include "plot/report_reader.h"

namespace {

enum Status { Drawn = 0, Usage = 1, Unreadable = 2, Unwritable = 3 };

/// Qt's own notes (such as a missing runtime folder) would be lines on standard error beside the
/// program's one; only its errors get through.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "wavspec-plot: %s\n", message.toLocal8Bit().constData());
    }
}

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "wavspec-plot: %s\n", message.c_str());
    return status;
}

/// A report that could not be read, with the message that says so.
struct Unread {
    std::string Message;
};

/// All of standard input; throws std::system_error when it cannot be read.
std::string StandardInputText() {
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got == 0) return text;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::system_error(errno, std::generic_category(), "cannot read");
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

plot::Report Read(const std::string& path) {
    const std::string name = path == plot::StandardInput ? plot::ReportName(path) : path;
    try {
        if (path != plot::StandardInput) return plot::ReadReport(path);
        return plot::ParseReport(StandardInputText());
    } catch (const plot::ReportError& error) {
        throw Unread{name + ": " + error.what()};
    } catch (const std::system_error& error) {
        throw Unread{"cannot read " + name + ": " + error.code().message()};
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    plot::CommandLine line;
    try {
        line = plot::ParseCommandLine(argc, argv);
    } catch (const plot::UsageError& error) {
        return Fail(Usage, error.what());
    }
    if (line.Help) {
        std::fputs(plot::UsageText().c_str(), stdout);
        return Drawn;
    }
    if (line.Version) {
        std::puts("wavspec-plot " WAVSPEC_VERSION);
        return Drawn;
    }
    const auto picture = plot::FormatOf(line.Output);
    const auto data = plot::DataFormatOf(line.Output);
    if (!picture && !data) {
        return Fail(Usage, line.Output +
                               ": the picture's name must end in .png or .svg, or in "
                               ".csv or .json for its numbers");
    }
    if (data && line.Reports.size() > 1) {
        return Fail(Usage, line.Output + ": a .csv or .json output holds one report, not " +
                               std::to_string(line.Reports.size()));
    }

    try {
        // The temporary file is made first, so that an unwritable folder is told before the
        // reports are read.
        plot::PictureFile output(line.Output);
        std::vector<plot::Report> reports;
        try {
            for (const std::string& path : line.Reports) reports.push_back(Read(path));
        } catch (const Unread& unread) {
            return Fail(Unreadable, unread.Message);
        }
        if (data) {
            output.Commit(
                plot::ExportText(reports.front(), plot::ReportName(line.Reports.front()), *data));
            return Drawn;
        }
        // No display is needed: the picture is drawn offscreen unless a platform is chosen.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        qInstallMessageHandler(QtMessages);
        QGuiApplication application(argc, argv);
        output.Commit(reports.front(), line.Options, *picture);
    } catch (const std::bad_alloc&) {
        return Fail(Unreadable, (line.Reports.size() == 1 ? line.Reports.front() + ": " : "") +
                                    "not enough memory for the report");
    } catch (const std::exception& error) {
        return Fail(Unwritable, "cannot write " + line.Output + ": " + error.what());
    }
    return Drawn;
}
