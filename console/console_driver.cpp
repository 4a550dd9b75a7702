#include "console/console_driver.h"

#include <new>
#include <string>
#include <utility>

#include "analysis/analysis_run.h"
#include "report/report_text.h"
#include "console/report_file.h"

namespace {

/// Appended to the description of a file that is not a plain WAV file: its two lines, each after
/// a line end, and one more line end.
std::string NotPlainWarning() {
    std::string warning;
    for (std::string_view line : report_text::FileNotPlainWarning) (warning += '\n') += line;
    return warning + '\n';
}

/// The first setting that the option scanner could not take, its reason one line.
Failure ScannerProblem(const ConsoleSettings& settings) {
    if (settings.FFTsizeError) return settings.FFTsizeError;
    return settings.RangesError;
}

/// The console's plan: the settings are checked before the file is opened, and a short read
/// never needs the bin buffers.
constexpr RunPlan ConsolePlan{BinsTime::AfterClose, SettingsTime::BeforeOpen};

ExitStatus RunSteps(ConsoleState& state, int argc, const char* const argv[],
                    const ConsoleStreams& streams) {
    if (argc < 2) return *PrintUsage(true, streams.Out);
    state.Path = argv[1];
    state.Scanner.ArgIndex = 2;
    if (RunEnd end = ReadOptions(state.Settings, state.Scanner, argc, argv, streams)) return *end;

    const AnalysisSettings& settings = state.Settings.Analysis;
    if (Failure problem = ScannerProblem(state.Settings)) {
        std::fprintf(streams.Out, "\n%s\n", problem.Reason().c_str());
        return ExitStatus::BadSetting;
    }

    std::string description;
    const std::string reportPath = state.Path + ".txt";
    Failure failure;
    RunHooks hooks;
    hooks.Settings = [&] { return settings; };
    hooks.Opened = [&](QuorelWav wav, const WavInfo& info) {
        description = HeaderDescription(wav);
        if (info.FormatWord != QUOREL_FORMAT_PLAIN_WAV) description += NotPlainWarning();
        std::fprintf(streams.Out, "%s\n", description.c_str());
    };
    // The spectrum's pages go back as the report passes them, so that the report's new file
    // takes pages the run has touched already rather than fresh ones.
    hooks.Report = [&](const AnalysisSettings& taken, SpectrumBlock& block) {
        failure = WriteReportFile(reportPath, [&](const LineSink& sink) {
            WriteSpectrumReportReleasing(taken, block, ReportVariant::File, sink, description);
        });
    };

    AnalysisRun run(settings.FFTsize, ConsolePlan);
    switch (run.Perform(state.Path, hooks)) {
        case RunOutcome::BadSettings:
            std::fprintf(streams.Out, "\n%s\n", run.Problem().c_str());
            return ExitStatus::BadSetting;
        case RunOutcome::CannotOpen:
            std::fprintf(streams.Out, "\nCan't open or unknown format: %s\n", state.Path.c_str());
            return ExitStatus::CannotOpen;
        case RunOutcome::CannotRead:
            std::fprintf(streams.Out, "\nCan't read %lu samles\n",
                         static_cast<unsigned long>(settings.FFTsize));
            return ExitStatus::ShortRead;
        case RunOutcome::Reported:
            break;
    }
    if (failure) {
        std::fprintf(streams.Out, "\nCan't write report file %s: %s\n", reportPath.c_str(),
                     failure.Reason().c_str());
        return ExitStatus::CannotWriteReport;
    }
    return ExitStatus::ReportWritten;
}

}  // namespace

ExitStatus RunConsole(ConsoleState& state, int argc, const char* const argv[],
                      const ConsoleStreams& streams) {
    try {
        return RunSteps(state, argc, argv, streams);
    } catch (const std::bad_alloc&) {
        return ExitStatus::OutOfMemory;
    }
}
