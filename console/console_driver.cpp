#include "console/console_driver.h"

#include <cerrno>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "console/report_file.h"
#include "quorel/owners.h"

namespace {

constexpr char NotPlainWarning[] = "\nWarning, not a plain WAV.\n Possible incorrect results\n";

/// The library's description of the open file, whatever its length.
std::string HeaderDescription(QuorelWav wav) {
    std::vector<char> text(1024, '\0');
    int32_t length = WavGetHeaderInfo(wav, text.data(), static_cast<int32_t>(text.size()));
    if (length >= static_cast<int32_t>(text.size())) {
        text.assign(static_cast<std::size_t>(length) + 1, '\0');
        WavGetHeaderInfo(wav, text.data(), static_cast<int32_t>(text.size()));
    }
    return text.data();
}

/// The first setting that the analysis cannot take, its reason one line.
Failure SettingProblem(const ConsoleSettings& settings) {
    if (settings.FFTsizeError) return settings.FFTsizeError;
    if (settings.RangesError) return settings.RangesError;
    std::string problem = SettingsError(settings.Analysis);
    return problem.empty() ? Failure() : Failure(std::move(problem));
}

int RunSteps(ConsoleState& state, int argc, const char* const argv[],
             const ConsoleStreams& streams) {
    if (argc < 2) return *PrintUsage(true, streams.Out);
    state.Path = argv[1];
    state.Scanner.ArgIndex = 2;
    if (RunEnd end = ReadOptions(state.Settings, state.Scanner, argc, argv, streams)) return *end;

    const AnalysisSettings& settings = state.Settings.Analysis;
    if (Failure problem = SettingProblem(state.Settings)) {
        std::fprintf(streams.Out, "\n%s\n", problem.Reason().c_str());
        return ExitBadSetting;
    }

    WavInfo info{};
    quorel::Wav wav(WavOpen(state.Path.c_str(), &info));
    if (!wav && errno == ENOMEM) return ExitOutOfMemory;
    if (!wav) {
        std::fprintf(streams.Out, "\nCan't open or unknown format: %s\n", state.Path.c_str());
        return ExitCannotOpen;
    }
    std::string description = HeaderDescription(wav.get());
    if (info.FormatWord != QUOREL_FORMAT_PLAIN_WAV) description += NotPlainWarning;
    std::fprintf(streams.Out, "%s\n", description.c_str());

    SpectrumBlock block(settings.FFTsize, info.Samplerate);
    if (!block.AllocateSamples()) return ExitOutOfMemory;
    errno = 0;
    if (!ReadBlock(wav.get(), block)) {
        if (errno == ENOMEM) return ExitOutOfMemory;
        std::fprintf(streams.Out, "\nCan't read %lu samles\n",
                     static_cast<unsigned long>(settings.FFTsize));
        return ExitShortRead;
    }
    wav.reset();

    // A transform that cannot be prepared is short of memory just as a buffer is.
    if (!block.AllocateBins() || !TransformBlock(settings, block)) return ExitOutOfMemory;

    const std::string reportPath = state.Path + ".txt";
    Failure failure = WriteReportFile(reportPath, [&](const LineSink& sink) {
        WriteSpectrumReport(settings, block, ReportVariant::File, sink, description);
    });
    if (failure) {
        std::fprintf(streams.Out, "\nCan't write report file %s: %s\n", reportPath.c_str(),
                     failure.Reason().c_str());
        return ExitCannotWriteReport;
    }
    return ExitReportWritten;
}

}  // namespace

int RunConsole(ConsoleState& state, int argc, const char* const argv[],
               const ConsoleStreams& streams) {
    try {
        return RunSteps(state, argc, argv, streams);
    } catch (const std::bad_alloc&) {
        return ExitOutOfMemory;
    }
}
