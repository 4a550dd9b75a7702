// The run's steps in the order of each plan, the ends a front end reports, and the one form of a
// shortage of memory.
#include "analysis/analysis_run.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "quorel/owners.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

using fixture::PrintTo;

constexpr RunPlan ConsolePlan{BinsTime::AfterClose, SettingsTime::BeforeOpen};
constexpr RunPlan WindowPlan{BinsTime::BeforeRead, SettingsTime::AfterClose, base::Pages::Small};
/// A plan that takes the settings once the file is open, as the view's does.
constexpr RunPlan OpenedPlan{BinsTime::AfterClose, SettingsTime::AfterOpen};

const char* StepName(RunStep step) {
    switch (step) {
        case RunStep::Open:
            return "open";
        case RunStep::AllocateSamples:
            return "samples";
        case RunStep::AllocateBins:
            return "bins";
        case RunStep::Read:
            return "read";
        case RunStep::Close:
            return "close";
        case RunStep::Settings:
            return "settings";
        case RunStep::Transform:
            return "transform";
        case RunStep::Report:
            return "report";
    }
    return "?";
}

/// The steps and hook calls of one run, as words: steps by name, hooks in capitals.
struct Trace {
    std::string Words;

    void Add(const std::string& word) { Words += (Words.empty() ? "" : " ") + word; }

    RunHooks Hooks(const AnalysisSettings& settings) {
        RunHooks hooks;
        hooks.Entering = [this](RunStep step) { Add(StepName(step)); };
        hooks.Opened = [this](QuorelWav, const WavInfo&) { Add("OPENED"); };
        hooks.Settings = [this, settings] {
            Add("SETTINGS");
            return settings;
        };
        hooks.Report = [this](const AnalysisSettings&, const SpectrumBlock&) { Add("REPORT"); };
        return hooks;
    }
};

enum class Input { Whole, Short, Missing };

struct RunCase {
    const char* Name;
    RunPlan Plan;
    Input File;
    int32_t FFTsize;
    int32_t Ranges;
    RunOutcome Outcome;
    const char* Words;
};

constexpr int32_t Size = 64;

const RunCase RunCases[] = {
    {"ConsoleMakesTheBinsAfterTheClose", ConsolePlan, Input::Whole, Size, 8, RunOutcome::Reported,
     "settings SETTINGS open OPENED samples read close bins transform report REPORT"},
    {"WindowMakesAllFourBuffersBeforeTheRead", WindowPlan, Input::Whole, Size, 8,
     RunOutcome::Reported,
     "open OPENED samples bins read close settings SETTINGS transform report REPORT"},
    {"ConsoleShortReadNeverMakesTheBins", ConsolePlan, Input::Short, Size, 8,
     RunOutcome::CannotRead, "settings SETTINGS open OPENED samples read close"},
    {"WindowShortReadTakesNoSettings", WindowPlan, Input::Short, Size, 8, RunOutcome::CannotRead,
     "open OPENED samples bins read close"},
    {"ConsoleMissingFile", ConsolePlan, Input::Missing, Size, 8, RunOutcome::CannotOpen,
     "settings SETTINGS open"},
    {"WindowMissingFile", WindowPlan, Input::Missing, Size, 8, RunOutcome::CannotOpen, "open"},
    {"ConsoleRefusesRangesBeforeTheOpen", ConsolePlan, Input::Whole, Size, 0,
     RunOutcome::BadSettings, "settings SETTINGS"},
    {"WindowRefusesRangesAfterTheClose", WindowPlan, Input::Whole, Size, 0, RunOutcome::BadSettings,
     "open OPENED samples bins read close settings SETTINGS"},
    {"WindowShortReadComesBeforeBadRanges", WindowPlan, Input::Short, Size, 0,
     RunOutcome::CannotRead, "open OPENED samples bins read close"},
    {"ConsoleRefusesTheSizeBeforeTheOpen", ConsolePlan, Input::Whole, 1, 1, RunOutcome::BadSettings,
     "settings SETTINGS"},
    {"WindowRefusesTheSizeBeforeAnyBuffer", WindowPlan, Input::Whole, 1, 1, RunOutcome::BadSettings,
     "open OPENED"},
    {"OpenedPlanTakesTheSettingsBeforeAnyBuffer", OpenedPlan, Input::Whole, Size, 8,
     RunOutcome::Reported,
     "open OPENED settings SETTINGS samples read close bins transform report REPORT"},
    {"OpenedPlanMissingFileTakesNoSettings", OpenedPlan, Input::Missing, Size, 0,
     RunOutcome::CannotOpen, "open"},
    {"OpenedPlanRefusesRangesBeforeAnyBuffer", OpenedPlan, Input::Whole, Size, 0,
     RunOutcome::BadSettings, "open OPENED settings SETTINGS"},
    {"OpenedPlanShortRead", OpenedPlan, Input::Short, Size, 8, RunOutcome::CannotRead,
     "open OPENED settings SETTINGS samples read close"},
};

class AnalysisRunSteps : public testing::TestWithParam<RunCase> {
  protected:
    std::string PathOf(Input input) const {
        const std::string path = dir_.File("in.wav");
        if (input == Input::Missing) return dir_.File("missing.wav");
        const int frames = input == Input::Whole ? Size : Size - 1;
        fixture::WriteSound(path, fixture::Stereo(frames, {0.5, 4, Size}, {0.25, 8, Size}), 2,
                            8000);
        return path;
    }

    fixture::TempDir dir_;
};

TEST_P(AnalysisRunSteps, FollowTheirPlan) {
    const RunCase& run = GetParam();
    AnalysisSettings settings;
    settings.Ranges = run.Ranges;
    Trace trace;
    AnalysisRun analysis(run.FFTsize, run.Plan);
    EXPECT_EQ(analysis.Perform(PathOf(run.File), trace.Hooks(settings)), run.Outcome);
    EXPECT_EQ(trace.Words, run.Words);
    EXPECT_EQ(analysis.Problem().empty(), run.Outcome != RunOutcome::BadSettings);
}

INSTANTIATE_TEST_SUITE_P(Plans, AnalysisRunSteps, testing::ValuesIn(RunCases), fixture::RowName{});

class AnalysisRunTest : public testing::Test {
  protected:
    std::string Write(int frames) {
        const std::string path = dir_.File("tone.wav");
        fixture::WriteSound(path, fixture::Stereo(frames, {0.5, 4, 64}, {0.25, 8, 64}), 2, 8000);
        return path;
    }

    fixture::TempDir dir_;
};

TEST_F(AnalysisRunTest, ReportsTheTransformedBlockWithoutItsBins) {
    for (RunPlan plan : {ConsolePlan, WindowPlan}) {
        SCOPED_TRACE(plan.Bins == BinsTime::BeforeRead ? "window" : "console");
        RunHooks hooks;
        // The size is the run's, whatever the settings hook says.
        hooks.Settings = [] { return AnalysisSettings{.FFTsize = 4, .DataLog = true}; };
        int reports = 0;
        hooks.Report = [&](const AnalysisSettings& settings, const SpectrumBlock& block) {
            ++reports;
            EXPECT_EQ(block.SamplePages, plan.SamplePages);
            EXPECT_EQ(settings.FFTsize, 64);
            EXPECT_TRUE(settings.DataLog);
            EXPECT_EQ(block.Samplerate, 8000u);
            EXPECT_FALSE(block.Bins1);
            EXPECT_FALSE(block.Bins2);
            // Magnitudes: the tones on bins 4 and 8 stand above every other bin.
            for (int32_t bin = 1; bin < block.BinCount; ++bin) {
                if (bin != 4) {
                    EXPECT_GT(block.Channel1[4], block.Channel1[bin]) << bin;
                }
                if (bin != 8) {
                    EXPECT_GT(block.Channel2[8], block.Channel2[bin]) << bin;
                }
            }
        };
        AnalysisRun run(64, plan);
        EXPECT_EQ(run.Perform(Write(64), hooks), RunOutcome::Reported);
        EXPECT_EQ(reports, 1);
    }
}

TEST_F(AnalysisRunTest, RunsAgainAfterARefusal) {
    const std::string path = Write(64);
    AnalysisSettings settings;
    RunHooks hooks;
    hooks.Settings = [&] { return settings; };
    AnalysisRun run(64, WindowPlan);
    settings.Ranges = 0;
    EXPECT_EQ(run.Perform(path, hooks), RunOutcome::BadSettings);
    EXPECT_EQ(run.Problem(),
              "Number of ranges must lie between 1 and 32 in magnitude for FFT size 64, not 0");
    settings.Ranges = 8;
    EXPECT_EQ(run.Perform(path, hooks), RunOutcome::Reported);
    EXPECT_EQ(run.Problem(), "");
}

struct StartCase {
    const char* Name;
    double StartSeconds;
    RunOutcome Outcome;
    /// AnalysisRun::StartFrame after the run.
    int64_t StartFrame;
    const char* Words;
};

// A file of 80 frames at 8000 Hz and a block of 64: the block may start at frames 0 to 16.
const StartCase StartCases[] = {
    {"NoStartReadsTheFirstFrames", 0, RunOutcome::Reported, 0,
     "open OPENED samples bins read close settings SETTINGS transform report REPORT"},
    {"StartIsTheNearestFrame", 10.4 / 8000, RunOutcome::Reported, 10,
     "open OPENED samples bins read close settings SETTINGS transform report REPORT"},
    {"HalfAFrameRoundsUp", 2.5 / 8000, RunOutcome::Reported, 3,
     "open OPENED samples bins read close settings SETTINGS transform report REPORT"},
    {"LastStartThatHoldsTheBlock", 16.0 / 8000, RunOutcome::Reported, 16,
     "open OPENED samples bins read close settings SETTINGS transform report REPORT"},
    {"StartTooLateCannotRead", 17.0 / 8000, RunOutcome::CannotRead, 17,
     "open OPENED samples bins read close"},
    {"StartBeyondEveryFileCannotRead", 1e300, RunOutcome::CannotRead, INT64_MAX,
     "open OPENED samples bins read close"},
    {"NegativeStartIsRefusedBeforeAnyBuffer", -1.0 / 8000, RunOutcome::BadSettings, 0,
     "open OPENED"},
    {"StartNotANumberIsRefused", std::nan(""), RunOutcome::BadSettings, 0, "open OPENED"},
    {"InfiniteStartIsRefused", HUGE_VAL, RunOutcome::BadSettings, 0, "open OPENED"},
};

class AnalysisRunStart : public testing::TestWithParam<StartCase> {
  protected:
    fixture::TempDir dir_;
};

/// Magnitudes of the block of fftSize frames of path from startFrame on, read and transformed
/// without a run.
std::vector<double> BlockFrom(const std::string& path, int32_t fftSize, int64_t startFrame) {
    WavInfo info{};
    quorel::Wav wav(WavOpen(path.c_str(), &info));
    SpectrumBlock block(fftSize, info.Samplerate);
    if (!wav || !block.AllocateSamples() || !block.AllocateBins() ||
        !ReadBlock(wav.get(), block, startFrame) || !TransformBlock(AnalysisSettings{}, block)) {
        return {};
    }
    return std::vector<double>(block.Channel1.get(), block.Channel1.get() + block.BinCount);
}

// The plan's start is a time; the run reads from the frame nearest to it, so that the block it
// reports is the one a read from that frame gives.
TEST_P(AnalysisRunStart, ReadsTheBlockFromThePlansStart) {
    const StartCase& c = GetParam();
    const std::string path = dir_.File("long.wav");
    // Tones that are no whole number of cycles in the block, so that every start transforms
    // differently.
    fixture::WriteSound(path, fixture::Stereo(Size + 16, {0.5, 3, 50}, {0.25, 7, 60}), 2, 8000);
    RunPlan plan = WindowPlan;
    plan.StartSeconds = c.StartSeconds;
    AnalysisRun run(Size, plan);
    Trace trace;
    RunHooks hooks = trace.Hooks(AnalysisSettings{});
    std::vector<double> reported;
    hooks.Report = [&](const AnalysisSettings&, const SpectrumBlock& block) {
        trace.Add("REPORT");
        reported.assign(block.Channel1.get(), block.Channel1.get() + block.BinCount);
    };
    EXPECT_EQ(run.Perform(path, hooks), c.Outcome);
    EXPECT_EQ(trace.Words, c.Words);
    EXPECT_EQ(run.StartFrame(), c.StartFrame);
    if (c.Outcome == RunOutcome::BadSettings) {
        EXPECT_EQ(run.Problem(), "the start must be a number of seconds from 0 on");
    }
    if (c.Outcome != RunOutcome::Reported) return;
    EXPECT_EQ(reported, BlockFrom(path, Size, c.StartFrame));
    if (c.StartFrame > 0) {
        EXPECT_NE(reported, BlockFrom(path, Size, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, AnalysisRunStart, testing::ValuesIn(StartCases),
                         fixture::RowName{});

/// How a run on path with fftSize ends in a child whose address space has only a little room
/// left: 0 for std::bad_alloc, 1 for an end of its own, 2 for another error.
int EndUnderShortMemory(const std::string& path, int32_t fftSize, RunPlan plan) {
    const pid_t child = ::fork();
    if (child == 0) {
        int end = 2;
        try {
            // Sixty-four megabytes more than the child has mapped so far.
            rlimit limit{};
            ::getrlimit(RLIMIT_AS, &limit);
            rlim_t mapped = 0;
            if (std::FILE* status = std::fopen("/proc/self/statm", "r")) {
                unsigned long pages = 0;
                if (std::fscanf(status, "%lu", &pages) == 1) mapped = pages * ::getpagesize();
                std::fclose(status);
            }
            limit.rlim_cur = mapped + (rlim_t{64} << 20);
            if (mapped == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
            AnalysisRun run(fftSize, plan);
            run.Perform(path, {});
            end = 1;
        } catch (const std::bad_alloc&) {
            end = 0;
        } catch (...) {
        }
        ::_exit(end);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(AnalysisRunTest, AShortageLeavesTheRunAsBadAlloc) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space";
#endif
    // 2^24 frames: two sample buffers of 128 MiB each, far beyond the room left.
    const std::string path = Write(64);
    for (RunPlan plan : {ConsolePlan, WindowPlan}) {
        SCOPED_TRACE(plan.Bins == BinsTime::BeforeRead ? "window" : "console");
        EXPECT_EQ(EndUnderShortMemory(path, 1 << 24, plan), 0);
    }
}

}  // namespace
