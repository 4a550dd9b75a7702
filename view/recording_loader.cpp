#include "view/recording_loader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <new>
#include <span>
#include <string_view>

#include "analysis/analysis_run.h"
#include "report/report_reader.h"
#include "view/mid_side.h"

namespace view {

namespace {

/// Prints any bin's data-log line from the transformed block, as the console's report would.
class BlockLineText : public BinText {
  public:
    explicit BlockLineText(SpectrumBlock block) : block_(std::move(block)) {}
    std::optional<std::string> Line(int64_t bin, int64_t) const override {
        std::optional<std::string> text;
        WriteBinLine(block_, static_cast<int32_t>(bin), ReportVariant::File,
                     [&](std::string_view line) { text.emplace(line); });
        return text;
    }

  private:
    SpectrumBlock block_;
};

std::string OutOfMemory(const std::string& path) {
    return Message(path, "there is not enough memory for this FFT size");
}

/// The view's own plan: a file the library does not take goes to the report reader whatever
/// the settings, and the block is kept whole after its report.
RunPlan RecordingPlan(const RecordingOptions& options) {
    return RunPlan{.Bins = BinsTime::AfterClose,
                   .Settings = SettingsTime::AfterOpen,
                   .SamplePages = base::Pages::Huge,
                   .StartSeconds = options.StartSeconds};
}

/// What a recording's run leaves for its layer.
struct Analysed {
    std::string Description;
    uint32_t Samplerate = 0;
    int64_t FileFrames = 0;
    report::Report Summary;
    BinColumns Columns;
    SpectrumBlock Block{0};
};

/// The hooks that carry the run's steps to progress and its report into analysed: the summary
/// and range lines through the report's reader, the data log as the walk hands it on.
RunHooks RecordingHooks(const RecordingOptions& options, LoadProgress& progress,
                        Analysed& analysed) {
    RunHooks hooks;
    hooks.Entering = [&progress](RunStep step) {
        if (step == RunStep::AllocateSamples) progress.Total = 4;
        if (step == RunStep::Transform) progress.Done = 1;
        if (step == RunStep::Report) progress.Done = 2;
        progress.Check();
    };
    hooks.Opened = [&analysed](QuorelWav wav, const WavInfo& info) {
        analysed.Description = HeaderDescription(wav);
        analysed.Samplerate = info.Samplerate;
        analysed.FileFrames = info.Samples;
    };
    hooks.Settings = [&options] {
        return AnalysisSettings{.WindowFunction = options.Window, .DataLog = true};
    };
    hooks.Report = [&](const AnalysisSettings& settings, SpectrumBlock& block) {
        if (options.Channels == ChannelPair::MidSide) ToMidSide(block);
        report::ReportParser parser;
        // Room for every bin: the pages of bins below the threshold are never touched.
        analysed.Columns.Reserve(static_cast<std::size_t>(block.BinCount));
        WriteSpectrumReportHandingOn(
            settings, block, ReportVariant::File, [&](std::string_view line) { parser.Line(line); },
            [&](std::span<const DataLogBin> bins) {
                for (const DataLogBin& bin : bins) {
                    analysed.Columns.Add(bin.Bin, static_cast<float>(bin.Amplitude1),
                                         static_cast<float>(bin.Amplitude2),
                                         static_cast<float>(bin.PhaseDifference));
                }
            },
            analysed.Description);
        analysed.Summary = parser.Finish({});
        analysed.Summary.Samplerate = analysed.Samplerate;
        progress.Done = 3;
        progress.Check();
        analysed.Block = std::move(block);
    };
    return hooks;
}

}  // namespace

std::unique_ptr<Layer> AnalyseRecording(const std::string& path, const RecordingOptions& options,
                                        LoadProgress& progress) {
    Analysed analysed;
    AnalysisRun run(options.FFTsize, RecordingPlan(options));
    RunOutcome outcome;
    try {
        outcome = run.Perform(path, RecordingHooks(options, progress, analysed));
    } catch (const std::bad_alloc&) {
        throw InputError(OutOfMemory(path));
    }
    switch (outcome) {
        case RunOutcome::CannotOpen:
            return nullptr;
        case RunOutcome::BadSettings:
            throw InputError(Message(path, run.Problem()));
        case RunOutcome::CannotRead: {
            std::string reason = "Can't read " + std::to_string(options.FFTsize) + " samles";
            if (run.StartFrame() > 0) reason += " from frame " + std::to_string(run.StartFrame());
            throw InputError(Message(path, reason));
        }
        case RunOutcome::Reported:
            break;
    }

    const std::string name = std::filesystem::path(path).filename().string();
    analysed.Summary.StartFrame = run.StartFrame();
    auto layer = std::make_unique<Layer>(
        name, path, std::move(analysed.Summary), std::move(analysed.Columns),
        std::make_unique<BlockLineText>(std::move(analysed.Block)));
    layer->Recorded = RecordedSpan{run.StartFrame(), options.FFTsize, analysed.FileFrames,
                                   static_cast<double>(analysed.Samplerate)};
    if (run.StartFrame() > 0) {
        // Not printf: the window's locale may write another decimal separator.
        char start[64];
        const auto end = std::to_chars(start, start + sizeof start, options.StartSeconds).ptr;
        layer->Settings += ", from " + std::string(start, end) + " s";
    }
    if (options.Channels == ChannelPair::MidSide) {
        layer->Settings += ", mid/side: 1 = M = (L+R)/2, 2 = S = (L-R)/2";
    }
    layer->Recording = options;
    progress.Done = 4;
    return layer;
}

}  // namespace view
