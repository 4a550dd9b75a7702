#include "view/spectrogram_grid.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "base/processors.h"
#include "base/work_sharing.h"

namespace view {

void SpectrogramGrid::Begin(GridState state) {
    const std::lock_guard lock(mutex_);
    state_ = std::move(state);
    ++version_;
}

void SpectrogramGrid::Fill(int first, const measurement::SpectrogramResult& part) {
    const std::lock_guard lock(mutex_);
    measurement::SpectrogramResult& whole = state_.Result;
    // The parts share one frequency axis; the first to come brings it.
    if (whole.RowEdgeHz.empty()) {
        whole.RowEdgeHz = part.RowEdgeHz;
        whole.RowHz = part.RowHz;
        state_.Extent.LowHz = part.RowEdgeHz.front();
        state_.Extent.HighHz = part.RowEdgeHz.back();
    }
    const auto rows = static_cast<std::size_t>(whole.Rows);
    for (int column = 0; column < part.Columns; ++column) {
        const auto to = static_cast<std::size_t>(first + column);
        whole.TimeS[to] = part.TimeS[static_cast<std::size_t>(column)];
        for (std::size_t c = 0; c < whole.Power.size(); ++c) {
            std::copy_n(part.Power[c].begin() + static_cast<std::ptrdiff_t>(column * rows), rows,
                        whole.Power[c].begin() + static_cast<std::ptrdiff_t>(to * rows));
        }
        state_.Filled[to] = true;
    }
    ++version_;
}

void SpectrogramGrid::Finish() {
    const std::lock_guard lock(mutex_);
    state_.Complete = true;
    ++version_;
}

void SpectrogramGrid::Read(const std::function<void(const GridState&)>& reader) const {
    const std::lock_guard lock(mutex_);
    reader(state_);
}

namespace {

/// The time a plan's segments span.
void SetTimes(const measurement::WelchFacts& facts, SpectrogramExtent& extent) {
    const double rate = facts.Recording.Rate;
    extent.StartS = static_cast<double>(facts.Recording.FirstFrame) / rate;
    extent.EndS =
        extent.StartS + (static_cast<double>(facts.Segments - 1) * (facts.Segment - facts.Overlap) +
                         facts.Segment) /
                            rate;
}

/// One part of a long span: its first column and its columns, and its segments.
struct Part {
    int FirstColumn = 0;
    int Columns = 0;
    int64_t FirstSegment = 0;
    int64_t Segments = 0;
};

/// The threads that measure the parts: one processor is left to the window, which repaints
/// from the grid meanwhile.
std::size_t PartThreads() { return std::max<std::size_t>(base::UsableProcessors(), 2) - 1; }

/// The columns where the parts begin, and the last part's end: the first threads parts of about
/// PartSegments segments each, so that the first columns come soon, the rest of the span in
/// threads equal parts. Each part's reader decodes the file from its start up to the part, so
/// there are no more parts than two per thread.
std::vector<int> PartEdges(int64_t segments, int columns, std::size_t threads) {
    const auto count =
        static_cast<int>(std::min<int64_t>({columns, (segments + PartSegments - 1) / PartSegments,
                                            static_cast<int64_t>(2 * threads)}));
    const int small = count / 2;
    std::vector<int> edges{0};
    for (int p = 1; p <= small; ++p) {
        const auto column = static_cast<int>(p * PartSegments * columns / segments);
        edges.push_back(std::clamp(column, edges.back() + 1, columns - (count - p)));
    }
    const int from = edges.back();
    const int rest = count - small;
    for (int p = 1; p <= rest; ++p) edges.push_back(from + (columns - from) * p / rest);
    return edges;
}

/// The parts of segments reduced to columns: each column's segments are those that
/// MeasureSpectrogram would put in it, and no column is split between parts.
std::vector<Part> PartsOf(int64_t segments, int columns, std::size_t threads) {
    const auto firstSegment = [&](int64_t column) {
        return (column * segments + columns - 1) / columns;
    };
    const std::vector<int> edges = PartEdges(segments, columns, threads);
    std::vector<Part> parts;
    for (std::size_t p = 0; p + 1 < edges.size(); ++p) {
        const int64_t first = firstSegment(edges[p]);
        parts.push_back(
            {edges[p], edges[p + 1] - edges[p], first, firstSegment(edges[p + 1]) - first});
    }
    return parts;
}

/// The empty grid of the whole span, whose rows the first part brings.
GridState EmptyGrid(const measurement::WelchFacts& facts, int columns, int rows, bool log) {
    GridState state;
    state.Result.Facts = facts;
    state.Result.Columns = columns;
    state.Result.Rows = rows;
    state.Result.TimeS.assign(static_cast<std::size_t>(columns), 0.0);
    state.Result.Power.assign(
        static_cast<std::size_t>(facts.Recording.Channels),
        std::vector<double>(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)));
    state.Filled.assign(static_cast<std::size_t>(columns), false);
    state.Extent.LogFrequency = log;
    SetTimes(facts, state.Extent);
    return state;
}

/// The parts measured by the helpers and the caller, each taking the next part not yet taken.
class PartRun {
  public:
    PartRun(const measurement::WelchSettings& settings,
            const measurement::SpectrogramSettings& picture, const measurement::WelchFacts& facts,
            SpectrogramGrid& grid)
        : settings_(settings),
          picture_(picture),
          facts_(facts),
          grid_(grid),
          parts_(PartsOf(facts.Segments,
                         static_cast<int>(std::min<int64_t>(picture.Columns, facts.Segments)),
                         PartThreads())) {}

    bool Run(measurement::Failure& failure) {
        const std::size_t tasks = std::min(PartThreads(), parts_.size());
        base::ShareWork(tasks - 1, [this](std::size_t task) { Task(task == 0); });
        if (failed_) failure = failure_;
        return !failed_;
    }

  private:
    void Task(bool caller) {
        for (std::size_t p = next_++; p < parts_.size() && !cancel_; p = next_++) {
            try {
                if (!Measure(parts_[p], caller)) return;
            } catch (const std::bad_alloc&) {
                Fail({measurement::FailureKind::Memory, "not enough memory"});
                return;
            }
        }
    }

    bool Measure(const Part& part, bool caller) {
        const double rate = facts_.Recording.Rate;
        const int64_t step = facts_.Segment - facts_.Overlap;
        const int64_t firstFrame = facts_.Recording.FirstFrame + part.FirstSegment * step;
        const int64_t frames = (part.Segments - 1) * step + facts_.Segment;
        measurement::WelchSettings settings = settings_;
        settings.Span = {static_cast<double>(firstFrame) / rate,
                         static_cast<double>(frames) / rate};
        settings.Threads = 1;
        settings.Report = [this, caller, &part](double fraction) {
            // The window's progress is told from one thread only.
            if (caller && settings_.Report) {
                const double done =
                    static_cast<double>(done_) + fraction * static_cast<double>(part.Segments);
                if (!settings_.Report(done / static_cast<double>(facts_.Segments))) cancel_ = true;
            }
            return !cancel_;
        };
        measurement::SpectrogramSettings picture = picture_;
        picture.Columns = part.Columns;
        measurement::SpectrogramResult result;
        measurement::Failure failure;
        if (!measurement::MeasureSpectrogram(settings, picture, result, failure)) {
            Fail(failure);
            return false;
        }
        grid_.Fill(part.FirstColumn, result);
        done_ += part.Segments;
        return true;
    }

    void Fail(const measurement::Failure& failure) {
        const std::lock_guard lock(mutex_);
        if (!failed_) failure_ = failure;
        failed_ = true;
        cancel_ = true;
    }

    const measurement::WelchSettings& settings_;
    const measurement::SpectrogramSettings& picture_;
    const measurement::WelchFacts& facts_;
    SpectrogramGrid& grid_;
    const std::vector<Part> parts_;
    std::atomic<std::size_t> next_{0};
    std::atomic<int64_t> done_{0};
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    bool failed_ = false;
    measurement::Failure failure_;
};

}  // namespace

SpectrogramExtent ExtentOf(const measurement::SpectrogramResult& result, bool logFrequency) {
    SpectrogramExtent extent;
    SetTimes(result.Facts, extent);
    extent.LowHz = result.RowEdgeHz.front();
    extent.HighHz = result.RowEdgeHz.back();
    extent.LogFrequency = logFrequency;
    return extent;
}

bool MeasureSpectrogramInto(const measurement::WelchSettings& settings,
                            const measurement::SpectrogramSettings& picture, SpectrogramGrid& grid,
                            measurement::Failure& failure) {
    measurement::WelchFacts facts;
    if (!measurement::PlanWelch(settings, facts, failure)) return false;
    if (facts.Segments <= PartSegments) {
        GridState state;
        if (!measurement::MeasureSpectrogram(settings, picture, state.Result, failure)) {
            return false;
        }
        state.Extent = ExtentOf(state.Result, picture.LogFrequency);
        state.Filled.assign(static_cast<std::size_t>(state.Result.Columns), true);
        state.Complete = true;
        grid.Begin(std::move(state));
        return true;
    }
    if (picture.Columns < 1 || picture.Rows < 1) {
        failure = {measurement::FailureKind::Settings, "the picture needs at least one pixel"};
        return false;
    }
    const int columns = static_cast<int>(std::min<int64_t>(picture.Columns, facts.Segments));
    grid.Begin(EmptyGrid(facts, columns, picture.Rows, picture.LogFrequency));
    PartRun run(settings, picture, facts, grid);
    if (!run.Run(failure)) return false;
    grid.Finish();
    return true;
}

}  // namespace view
