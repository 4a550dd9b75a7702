#include "view/recording_loader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "report/levels.h"
#include "report/report_reader.h"
#include "quorel/owners.h"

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

/// The block of the recording read from startFrame on, windowed and transformed, its complex
/// bins released; the file is closed once the block is read.
SpectrumBlock TransformedBlock(const std::string& path, quorel::Wav wav, const WavInfo& info,
                               const AnalysisSettings& settings, int64_t startFrame,
                               LoadProgress& progress) {
    SpectrumBlock block(settings.FFTsize, info.Samplerate);
    if (!block.AllocateSamples()) throw InputError(OutOfMemory(path));
    errno = 0;
    if (!ReadBlock(wav.get(), block, startFrame)) {
        if (errno == ENOMEM) throw InputError(OutOfMemory(path));
        // The console's words for a file shorter than the block.
        std::string reason = "Can't read " + std::to_string(settings.FFTsize) + " samles";
        if (startFrame > 0) reason += " from frame " + std::to_string(startFrame);
        throw InputError(Message(path, reason));
    }
    wav.reset();
    progress.Done = 1;
    progress.Check();
    if (!block.AllocateBins() || !TransformBlock(settings, block)) {
        throw InputError(OutOfMemory(path));
    }
    // The complex bins are spent: magnitudes and phases are in the sample buffers now.
    block.Bins1.reset();
    block.Bins2.reset();
    progress.Done = 2;
    progress.Check();
    return block;
}

/// The bins that the data log prints, as the view's columns.
BinColumns DataLogColumns(const SpectrumBlock& block) {
    const int32_t bins = block.BinCount;
    const double scale = AmplitudeScale(bins, ReportVariant::File);
    const double threshold = scale * report::DataLogThreshold;
    const double degrees = 57.29577951308232;
    const double* channel1 = block.Channel1.get();
    const double* channel2 = block.Channel2.get();
    BinColumns columns;
    // Room for every bin: the pages of lines below the threshold are never touched.
    columns.Reserve(static_cast<std::size_t>(bins));
    for (int32_t i = 1; i < bins; ++i) {
        if (channel1[i] > threshold || channel2[i] > threshold) {
            columns.Add(i, static_cast<float>(channel1[i] / scale),
                        static_cast<float>(channel2[i] / scale),
                        static_cast<float>((channel2[bins + i] - channel1[bins + i]) * degrees));
        }
    }
    return columns;
}

}  // namespace

std::unique_ptr<Layer> AnalyseRecording(const std::string& path, const RecordingOptions& options,
                                        LoadProgress& progress) {
    WavInfo info{};
    quorel::Wav wav(WavOpen(path.c_str(), &info));
    if (!wav) return nullptr;

    const AnalysisSettings settings{
        .FFTsize = options.FFTsize, .WindowFunction = options.Window, .DataLog = true};
    if (std::string problem = SettingsError(settings); !problem.empty()) {
        throw InputError(Message(path, problem));
    }
    if (!(options.StartSeconds >= 0) || !std::isfinite(options.StartSeconds)) {
        throw InputError(Message(path, "the start must be a number of seconds from 0 on"));
    }
    const auto startFrame =
        static_cast<int64_t>(std::llround(options.StartSeconds * info.Samplerate));
    std::string description = HeaderDescription(wav.get());
    progress.Total = 4;
    progress.Check();

    SpectrumBlock block =
        TransformedBlock(path, std::move(wav), info, settings, startFrame, progress);

    // The summary and the range lines as the report has them, through the picture program's
    // parser; the data log is taken from the block itself rather than from printed text.
    report::ReportParser parser;
    AnalysisSettings summarySettings = settings;
    summarySettings.DataLog = false;
    WriteSpectrumReport(
        summarySettings, block, ReportVariant::File,
        [&](std::string_view line) { parser.Line(line); }, description);
    report::Report report = parser.Finish({});
    report.Samplerate = info.Samplerate;
    progress.Done = 3;
    progress.Check();

    BinColumns columns = DataLogColumns(block);
    const std::string name = std::filesystem::path(path).filename().string();
    auto layer = std::make_unique<Layer>(name, path, std::move(report), std::move(columns),
                                         std::make_unique<BlockLineText>(std::move(block)));
    if (startFrame > 0) {
        // Not printf: the window's locale may write another decimal separator.
        char start[64];
        const auto end = std::to_chars(start, start + sizeof start, options.StartSeconds).ptr;
        layer->Settings += ", from " + std::string(start, end) + " s";
    }
    progress.Done = 4;
    return layer;
}

}  // namespace view
