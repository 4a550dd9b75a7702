// wavspec-measure: averaged spectra, responses, distortion, band levels and spectrograms of whole
// recordings, written as CSV, JSON or a readable table.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/processors.h"
#include "base/work_sharing.h"
#include "measure/command_line.h"
#include "measure/commands.h"
#include "measure/output_file.h"
#include "measure/picture_output.h"
#include "measure/progress_line.h"

namespace {

enum Status {
    Measured = 0,
    Usage = 1,
    Unreadable = 2,
    Unsuitable = 3,
    Unwritable = 4,
    ShortOfMemory = 5,
};

int StatusOf(measurement::FailureKind kind) {
    switch (kind) {
        case measurement::FailureKind::Settings:
            return Usage;
        case measurement::FailureKind::Unreadable:
            return Unreadable;
        case measurement::FailureKind::Unsuitable:
            return Unsuitable;
        case measurement::FailureKind::Cancelled:
        case measurement::FailureKind::Memory:
            break;
    }
    return ShortOfMemory;
}

/// One file's outcome: its output text, or the line that says why there is none.
struct Outcome {
    int Status = Measured;
    std::string Message;
    std::string Text;
    measure::FileRows Rows;
};

std::string Extension(measure::Format format) {
    switch (format) {
        case measure::Format::Json:
            return "json";
        case measure::Format::Png:
            return "png";
        case measure::Format::Svg:
            return "svg";
        default:
            break;
    }
    return "csv";
}

/// Where each file's output goes and as what.
struct Destination {
    measure::Format Format = measure::Format::Table;
    bool Folder = false;
    std::string Path;

    bool Picture() const {
        return Format == measure::Format::Png || Format == measure::Format::Svg;
    }
};

/// Whether the output cannot be of the command (a picture of distortion), with the message.
bool Refused(const measure::CommandLine& line, const Destination& to, std::string& message) {
    std::string reason;
    if (to.Picture() && !measure::DrawsPictures(line.Run, reason)) {
        message = line.Output + ": " + reason;
        return true;
    }
    return false;
}

bool Choose(const measure::CommandLine& line, bool table, Destination& to, std::string& message) {
    to.Format = line.OutputFormat;
    to.Path = line.Output;
    if (line.Output.empty()) {
        to.Format = measure::Format::Table;
        return true;
    }
    if (line.Output == "-") {
        if (!line.FormatGiven) to.Format = measure::Format::Csv;
        if (to.Picture()) {
            message = "-: a picture is written to a file or a folder, not to standard output";
            return false;
        }
        return true;
    }
    // Pictures are one file per recording, also of the commands that write one table.
    measure::Format named = measure::Format::Table;
    const bool pictures =
        line.FormatGiven ? to.Picture()
                         : measure::FormatOfName(line.Output, named) &&
                               (named == measure::Format::Png || named == measure::Format::Svg);
    to.Folder = (!table || pictures) && (line.Files.size() > 1 || measure::IsFolder(line.Output));
    if (to.Folder) {
        if (!line.FormatGiven) to.Format = measure::Format::Csv;
        if (!measure::IsFolder(line.Output)) {
            message = line.Output + ": not a folder (several files write one output each)";
            return false;
        }
        return !Refused(line, to, message);
    }
    if (!line.FormatGiven && !measure::FormatOfName(line.Output, to.Format)) {
        message = line.Output + ": unknown kind of output (.csv, .json, .png, .svg or -)";
        return false;
    }
    return !Refused(line, to, message);
}

/// Whether an output file is written as it is made: one file at a time (a file replacement is
/// one at a time), to a file.
bool Streamed(const measure::CommandLine& line, const Destination& to) {
    return line.Jobs == 1 && (to.Folder || (!to.Path.empty() && to.Path != "-"));
}

Outcome MeasureStreamed(const measure::CommandLine& line, const Destination& to,
                        measure::ProgressLine& shown, const std::string& file) {
    Outcome outcome;
    std::string path =
        to.Folder ? measure::OutputInFolder(to.Path, file, Extension(to.Format)) : to.Path;
    std::string reason;
    measure::OutputFile output(path);
    auto flush = [&](std::string& text) { return output.Write(text, reason); };
    measurement::Failure failure;
    std::string text;
    if (!measure::MeasureOne(line, file, to.Format, shown.Callback(), text, failure, flush)) {
        outcome.Status = reason.empty() ? StatusOf(failure.Kind) : Unwritable;
        outcome.Message = file + ": " + (reason.empty() ? failure.Reason : reason);
    } else if (!output.Write(text, reason) || !output.Commit(reason)) {
        outcome.Status = Unwritable;
        outcome.Message = file + ": " + reason;
    }
    return outcome;
}

Outcome MeasureFile(const measure::CommandLine& line, const Destination& to, bool table,
                    bool progress, std::mutex& writing, const std::string& file) {
    Outcome outcome;
    measurement::Failure failure;
    measure::ProgressLine shown(file, progress);
    const bool picture = to.Picture();
    bool measured = false;
    try {
        if (picture) {
            std::string path =
                to.Folder ? measure::OutputInFolder(to.Path, file, Extension(to.Format)) : to.Path;
            const auto drawn = measure::DrawPicture(line, file, to.Format, path, shown.Callback(),
                                                    writing, failure);
            if (drawn == measure::PictureOutcome::NotWritten) {
                outcome.Status = Unwritable;
                outcome.Message = file + ": " + failure.Reason;
                return outcome;
            }
            measured = drawn == measure::PictureOutcome::Drawn;
        } else if (table) {
            measured = measure::MeasureRows(line, file, to.Format, line.Files.size() > 1,
                                            shown.Callback(), outcome.Rows, failure);
        } else if (Streamed(line, to)) {
            return MeasureStreamed(line, to, shown, file);
        } else {
            measured =
                measure::MeasureOne(line, file, to.Format, shown.Callback(), outcome.Text, failure);
        }
    } catch (const std::bad_alloc&) {
        failure = {measurement::FailureKind::Memory, "not enough memory"};
    }
    if (!measured) {
        outcome.Status = StatusOf(failure.Kind);
        outcome.Message = file + ": " + failure.Reason;
        return outcome;
    }
    if (!table && to.Folder && !picture) {
        std::string reason;
        std::string path =
            to.Folder ? measure::OutputInFolder(to.Path, file, Extension(to.Format)) : to.Path;
        // One file replacement at a time: each guards the process's signals while it lives.
        std::lock_guard<std::mutex> lock(writing);
        if (!measure::WriteOutput(path, outcome.Text, reason)) {
            outcome.Status = Unwritable;
            outcome.Message = file + ": " + reason;
        }
        outcome.Text.clear();
    }
    return outcome;
}

std::vector<Outcome> MeasureAll(const measure::CommandLine& line, const Destination& to,
                                bool table) {
    const std::size_t files = line.Files.size();
    std::vector<Outcome> outcomes(files);
    int jobs = std::min<int>(
        {line.Jobs, static_cast<int>(base::UsableProcessors()), static_cast<int>(files)});
    bool progress = !line.Quiet && jobs == 1 && (line.Progress || ::isatty(STDERR_FILENO));
    std::atomic<std::size_t> next{0};
    std::mutex writing;
    auto work = [&] {
        for (std::size_t i; (i = next++) < files;) {
            outcomes[i] = MeasureFile(line, to, table, progress, writing, line.Files[i]);
        }
    };
    // A worker that cannot be started leaves its files to the others.
    base::ShareWork(static_cast<std::size_t>(jobs - 1), [&](std::size_t) { work(); });
    return outcomes;
}

int Run(const measure::CommandLine& line) {
    const bool table =
        line.Run == measure::Command::Distortion || line.Run == measure::Command::Bands;
    Destination to;
    std::string message;
    if (!Choose(line, table, to, message)) {
        std::fprintf(stderr, "wavspec-measure: %s\n", message.c_str());
        return Usage;
    }
    // Made here, on the main thread, for the workers that draw.
    std::unique_ptr<measure::DrawingToolkit> toolkit;
    if (to.Picture()) toolkit = std::make_unique<measure::DrawingToolkit>();
    std::vector<Outcome> outcomes = MeasureAll(line, to, table);
    int status = Measured;
    for (const auto& outcome : outcomes) {
        if (outcome.Status == Measured) continue;
        std::fprintf(stderr, "wavspec-measure: %s\n", outcome.Message.c_str());
        if (status == Measured) status = outcome.Status;
    }
    std::string reason;
    if (table && !to.Picture()) {
        // One table of every file: written whole or not at all.
        if (status != Measured) return status;
        std::vector<measure::FileRows> rows;
        for (auto& outcome : outcomes) rows.push_back(std::move(outcome.Rows));
        if (!measure::WriteOutput(
                to.Path, measure::JoinRows(line, to.Format, line.Files.size() > 1, rows), reason)) {
            std::fprintf(stderr, "wavspec-measure: %s\n", reason.c_str());
            return Unwritable;
        }
        return Measured;
    }
    if (to.Folder || to.Picture()) {
        return status;
    }
    std::string all;
    for (const auto& outcome : outcomes) all += outcome.Text;
    if (!all.empty() && !measure::WriteOutput(to.Path, all, reason)) {
        std::fprintf(stderr, "wavspec-measure: %s\n", reason.c_str());
        return Unwritable;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    measure::CommandLine line;
    std::string message;
    try {
        // The library transforms on the calling thread alone unless allowed more; a measurement
        // of a large odd size may share its passes among the usable processors (the variable
        // takes 1 to 64), unless the user set the variable.
        const std::size_t threads = std::min<std::size_t>(base::UsableProcessors(), 64);
        ::setenv("QUOREL_TRANSFORM_THREADS", std::to_string(threads).c_str(), 0);
        switch (measure::ScanCommandLine(argc, argv, line, message)) {
            case measure::Scan::Help:
                std::fputs(measure::HelpText().c_str(), stdout);
                return std::fflush(stdout) == 0 ? Measured : Unwritable;
            case measure::Scan::Version:
                std::printf("wavspec-measure %s\n", WAVSPEC_VERSION);
                return std::fflush(stdout) == 0 ? Measured : Unwritable;
            case measure::Scan::Wrong:
                std::fprintf(stderr, "wavspec-measure: %s\n", message.c_str());
                std::fputs("Try 'wavspec-measure --help' for more information.\n", stderr);
                return Usage;
            case measure::Scan::Run:
                break;
        }
        return Run(line);
    } catch (const std::bad_alloc&) {
        std::fputs("wavspec-measure: not enough memory\n", stderr);
        return ShortOfMemory;
    }
}
