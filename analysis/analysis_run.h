// One analysis from the WAV file to its report, in the order a front end needs: open, read,
// close, allocate, transform, report. The front end says what the user sees at each step through
// its hooks; the run itself prints nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "analysis/spectrum.h"

/// When a run makes the two bin buffers of its block.
enum class BinsTime {
    /// With the sample buffers, before the read: all four exist before the file is read.
    BeforeRead,
    /// After the file is closed, so that a short read never needs them.
    AfterClose,
};

/// When a run takes the settings other than the FFT size from RunHooks::Settings.
enum class SettingsTime {
    /// Before the file is opened: settings beyond the limits end the run before anything else.
    BeforeOpen,
    /// Once the file is open, before any buffer is made: a file the library does not take ends
    /// the run as CannotOpen whatever the settings.
    AfterOpen,
    /// After the file is closed, so that they are read as the controls hold them then.
    AfterClose,
};

/// How one front end orders the steps of its runs.
struct RunPlan {
    BinsTime Bins = BinsTime::AfterClose;
    SettingsTime Settings = SettingsTime::BeforeOpen;
    /// The pages of the sample buffers: small ones when the report hook gives them back as it
    /// walks them (WriteSpectrumReportReleasing), so that none is held to the end half used.
    base::Pages SamplePages = base::Pages::Huge;
    /// Where the block starts, in seconds from the beginning of the file: the run reads from
    /// the frame nearest to StartSeconds times the sample rate. Negative or not finite, it ends
    /// the run as BadSettings once the file is open and the settings are taken.
    double StartSeconds = 0;
};

/// The steps of a run, in the order of RunHooks::Entering (Settings where the plan takes them).
enum class RunStep {
    Open,
    AllocateSamples,
    AllocateBins,
    Read,
    Close,
    Settings,
    Transform,
    Report
};

/// What the front end does at the steps of a run; an empty hook does nothing.
struct RunHooks {
    /// Told each step as it begins.
    std::function<void(RunStep step)> Entering;
    /// The file is open; info is what WavOpen filled, wav the open file to ask the library more.
    std::function<void(QuorelWav wav, const WavInfo& info)> Opened;
    /// The settings of the run; their FFTsize is replaced by the run's own. Taken once, at the
    /// time the plan gives; without this hook the run has the defaults.
    std::function<AnalysisSettings()> Settings;
    /// The transformed block, to be reported in the front end's variant and sink; its bin
    /// buffers, the transform's scratch, are already released. The run releases the rest after
    /// the hook, which may give the sample buffers back as it reports them or keep the block by
    /// moving it out.
    std::function<void(const AnalysisSettings& settings, SpectrumBlock& block)> Report;
};

/// How a run ended, other than by a shortage of memory.
enum class RunOutcome {
    /// The report hook ran.
    Reported,
    /// The library could not open the file or did not know its format.
    CannotOpen,
    /// The file held fewer than FFTsize frames, or the read failed; the file is closed.
    CannotRead,
    /// A setting lies beyond the analysis' limits; AnalysisRun::Problem says which.
    BadSettings,
};

/// One analysis of the block of a WAV file from the plan's start on. A shortage of memory anywhere
/// in the run, in the library or in a buffer, leaves it as std::bad_alloc and in no other form.
class AnalysisRun {
  public:
    /// The FFT size is fixed when the run is made, the other settings when the plan says.
    AnalysisRun(int32_t fftSize, RunPlan plan);

    /// Performs the run on the file at path. The file is closed and the block released on
    /// every path; throws std::bad_alloc when memory is short and whatever a hook throws.
    RunOutcome Perform(const std::string& path, const RunHooks& hooks);

    /// The line that says which setting a run that ended with BadSettings could not take.
    const std::string& Problem() const { return problem_; }

    /// The frame the last run's block starts at (its read passes over the frames before); 0
    /// until a run has opened its file and taken its start.
    int64_t StartFrame() const { return startFrame_; }

  private:
    bool TakeSettings(const RunHooks& hooks);
    /// Keeps problem; true when it is empty, so that the run goes on.
    bool Accept(std::string problem);

    int32_t fftSize_;
    RunPlan plan_;
    AnalysisSettings settings_;
    std::string problem_;
    int64_t startFrame_ = 0;
};
