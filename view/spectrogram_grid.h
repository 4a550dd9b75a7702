// A spectrogram that a measurement fills part by part on its threads while the view's thread
// draws what has come, and the measurement that fills it: a long span in consecutive parts of
// whole columns, so that the first columns show within moments and memory stays the picture's.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "measurement/spectrogram.h"

namespace view {

/// What a spectrogram's picture spans: time from the first segment's start to the last one's
/// end, frequency from the lowest row edge to the highest.
struct SpectrogramExtent {
    double StartS = 0;
    double EndS = 0;
    double LowHz = 0;
    double HighHz = 0;
    bool LogFrequency = false;
};

/// The grid as a reader sees it: the measurement's layout and values, and which columns hold
/// values yet.
struct GridState {
    measurement::SpectrogramResult Result;
    SpectrogramExtent Extent;
    std::vector<bool> Filled;
    /// Whether every part has been measured.
    bool Complete = false;
};

/// A spectrogram shared between the thread that measures it and the thread that draws it.
class SpectrogramGrid {
  public:
    /// Takes the layout of state (its columns empty) as the grid's.
    void Begin(GridState state);
    /// Copies part's columns into the grid from column first on.
    void Fill(int first, const measurement::SpectrogramResult& part);
    /// Marks the grid measured whole.
    void Finish();
    /// Changes with every Begin, Fill and Finish, so that a reader sees when to draw again.
    int Version() const { return version_.load(); }
    /// Calls reader with the grid, held still meanwhile.
    void Read(const std::function<void(const GridState&)>& reader) const;

  private:
    mutable std::mutex mutex_;
    GridState state_;
    std::atomic<int> version_{0};
};

/// The most segments a part holds: a span of no more is one part, MeasureSpectrogram's result.
inline constexpr int64_t PartSegments = 512;

/// The extent of a measured spectrogram.
SpectrogramExtent ExtentOf(const measurement::SpectrogramResult& result, bool logFrequency);

/// Measures the spectrogram of settings reduced to picture into grid. A span of more than
/// PartSegments segments is measured in consecutive parts of whole columns (at most two per
/// thread) shared among helper threads (the usable processors but one), each column the mean of
/// its own part's segments; settings.Report is called on the calling thread only.
bool MeasureSpectrogramInto(const measurement::WelchSettings& settings,
                            const measurement::SpectrogramSettings& picture, SpectrogramGrid& grid,
                            measurement::Failure& failure);

}  // namespace view
