// wavspec-plot: draws the report file of wavspec as a PNG or SVG picture.
#include <cstdio>
#include <exception>
#include <system_error>

#include <QGuiApplication>

#include "plot/command_line.h"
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
    const auto format = plot::FormatOf(line.Output);
    if (!format) return Fail(Usage, line.Output + ": the picture's name must end in .png or .svg");

    try {
        // The temporary file is made first, so that an unwritable folder is told before the
        // report is read.
        plot::PictureFile picture(line.Output);
        plot::Report report;
        try {
            report = plot::ReadReport(line.Report);
        } catch (const plot::ReportError& error) {
            return Fail(Unreadable, line.Report + ": " + error.what());
        } catch (const std::system_error& error) {
            return Fail(Unreadable, "cannot read " + line.Report + ": " + error.code().message());
        }
        // No display is needed: the picture is drawn offscreen unless a platform is chosen.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        qInstallMessageHandler(QtMessages);
        QGuiApplication application(argc, argv);
        picture.Commit(report, line.Options, *format);
    } catch (const std::bad_alloc&) {
        return Fail(Unreadable, line.Report + ": not enough memory for the report");
    } catch (const std::exception& error) {
        return Fail(Unwritable, "cannot write " + line.Output + ": " + error.what());
    }
    return Drawn;
}
