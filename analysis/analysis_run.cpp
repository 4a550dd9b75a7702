#include "analysis/analysis_run.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <new>
#include <utility>

#include "quorel/owners.h"

namespace {

/// The library and the block say a shortage with false and ENOMEM or a missing buffer; a run
/// says it only as std::bad_alloc.
void RequireMemory(bool made) {
    if (!made) throw std::bad_alloc();
}

void Tell(const RunHooks& hooks, RunStep step) {
    if (hooks.Entering) hooks.Entering(step);
}

AnalysisSettings SizeOnly(int32_t fftSize) {
    AnalysisSettings settings;
    settings.FFTsize = fftSize;
    settings.SumRanges = false;
    return settings;
}

}  // namespace

AnalysisRun::AnalysisRun(int32_t fftSize, RunPlan plan) : fftSize_(fftSize), plan_(plan) {}

bool AnalysisRun::Accept(std::string problem) {
    problem_ = std::move(problem);
    return problem_.empty();
}

bool AnalysisRun::TakeSettings(const RunHooks& hooks) {
    Tell(hooks, RunStep::Settings);
    if (hooks.Settings) settings_ = hooks.Settings();
    settings_.FFTsize = fftSize_;
    return Accept(SettingsError(settings_));
}

RunOutcome AnalysisRun::Perform(const std::string& path, const RunHooks& hooks) {
    problem_.clear();
    startFrame_ = 0;
    settings_ = AnalysisSettings{};
    settings_.FFTsize = fftSize_;
    if (plan_.Settings == SettingsTime::BeforeOpen && !TakeSettings(hooks)) {
        return RunOutcome::BadSettings;
    }

    Tell(hooks, RunStep::Open);
    WavInfo info{};
    errno = 0;
    quorel::Wav wav(WavOpen(path.c_str(), &info));
    if (!wav && errno == ENOMEM) throw std::bad_alloc();
    if (!wav) return RunOutcome::CannotOpen;
    if (hooks.Opened) hooks.Opened(wav.get(), info);
    if (plan_.Settings == SettingsTime::AfterOpen && !TakeSettings(hooks)) {
        return RunOutcome::BadSettings;
    }

    // The size is checked before any buffer is asked for, also when the rest comes later.
    if (!Accept(SettingsError(SizeOnly(fftSize_)))) return RunOutcome::BadSettings;
    if (!(plan_.StartSeconds >= 0) || !std::isfinite(plan_.StartSeconds)) {
        problem_ = "the start must be a number of seconds from 0 on";
        return RunOutcome::BadSettings;
    }
    // A start beyond every file reads nothing rather than overflow.
    const double start = std::round(plan_.StartSeconds * info.Samplerate);
    startFrame_ = start < 0x1p63 ? static_cast<int64_t>(start) : INT64_MAX;
    SpectrumBlock block(fftSize_, info.Samplerate);
    block.SamplePages = plan_.SamplePages;
    Tell(hooks, RunStep::AllocateSamples);
    RequireMemory(block.AllocateSamples());
    if (plan_.Bins == BinsTime::BeforeRead) {
        Tell(hooks, RunStep::AllocateBins);
        RequireMemory(block.AllocateBins());
    }

    Tell(hooks, RunStep::Read);
    errno = 0;
    const bool read = ReadBlock(wav.get(), block, startFrame_);
    if (!read && errno == ENOMEM) throw std::bad_alloc();
    Tell(hooks, RunStep::Close);
    wav.reset();
    if (!read) return RunOutcome::CannotRead;

    if (plan_.Bins == BinsTime::AfterClose) {
        Tell(hooks, RunStep::AllocateBins);
        RequireMemory(block.AllocateBins());
    }
    if (plan_.Settings == SettingsTime::AfterClose && !TakeSettings(hooks)) {
        return RunOutcome::BadSettings;
    }

    Tell(hooks, RunStep::Transform);
    // A transform that cannot be prepared is short of memory just as a buffer is.
    RequireMemory(TransformBlock(settings_, block));
    // The bins are the transform's scratch; the report reads the sample buffers alone, and a
    // long report should not hold them.
    block.Bins1.reset();
    block.Bins2.reset();
    Tell(hooks, RunStep::Report);
    if (hooks.Report) hooks.Report(settings_, block);
    return RunOutcome::Reported;
}
