// A recording's level over its whole length, reduced to a few thousand points: what the
// overview strip draws, read once per file on a worker thread.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "measurement/failure.h"
#include "measurement/recording.h"

namespace view {

/// Each point's peak and RMS level in dBFS of each channel, points spread evenly over the file.
struct LevelOverview {
    measurement::RecordingFacts Facts;
    /// The file's frames that point p covers begin at p * Facts.FileFrames / points.
    int Points = 0;
    std::vector<std::vector<float>> PeakDb;
    std::vector<std::vector<float>> RmsDb;
};

/// Reads the recording at path whole into at most points points; false with the failure when
/// it cannot be read, or (Cancelled) when cancel was set.
bool MeasureLevelOverview(const std::string& path, int points, const std::atomic<bool>& cancel,
                          LevelOverview& overview, measurement::Failure& failure);

}  // namespace view
