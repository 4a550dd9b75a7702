#include "view/level_overview.h"

#include <algorithm>
#include <cmath>

namespace view {

namespace {

/// Frames read at a time.
constexpr int Chunk = 1 << 16;

float Db(double value) { return value > 0 ? static_cast<float>(10 * std::log10(value)) : -400.0f; }

}  // namespace

bool MeasureLevelOverview(const std::string& path, int points, const std::atomic<bool>& cancel,
                          LevelOverview& overview, measurement::Failure& failure) {
    measurement::RecordingFacts& facts = overview.Facts;
    if (!measurement::InspectRecording(path, {}, {}, facts, failure)) return false;
    measurement::FrameReader reader;
    if (!reader.Open(path, {}, failure)) return false;
    const int64_t frames = facts.FileFrames;
    overview.Points = static_cast<int>(std::clamp<int64_t>(frames, 1, std::max(points, 1)));
    const auto count = static_cast<std::size_t>(overview.Points);
    const auto channels = static_cast<std::size_t>(facts.Channels);
    std::vector<std::vector<double>> peak(channels, std::vector<double>(count));
    std::vector<std::vector<double>> sum(channels, std::vector<double>(count));
    std::vector<double> a(Chunk), b(Chunk);
    for (int64_t at = 0; at < frames; at += Chunk) {
        if (cancel) {
            failure = {measurement::FailureKind::Cancelled, "cancelled"};
            return false;
        }
        const int got = static_cast<int>(std::min<int64_t>(Chunk, frames - at));
        if (!reader.Read(a.data(), b.data(), got, failure)) return false;
        for (int j = 0; j < got; ++j) {
            const auto point = static_cast<std::size_t>((at + j) * overview.Points / frames);
            for (std::size_t c = 0; c < channels; ++c) {
                const double sample =
                    c == 0 ? a[static_cast<std::size_t>(j)] : b[static_cast<std::size_t>(j)];
                peak[c][point] = std::max(peak[c][point], std::fabs(sample));
                sum[c][point] += sample * sample;
            }
        }
    }
    overview.PeakDb.assign(channels, std::vector<float>(count));
    overview.RmsDb.assign(channels, std::vector<float>(count));
    for (std::size_t p = 0; p < count; ++p) {
        const int64_t first = static_cast<int64_t>(p) * frames / overview.Points;
        const int64_t end = static_cast<int64_t>(p + 1) * frames / overview.Points;
        const double length = static_cast<double>(std::max<int64_t>(end - first, 1));
        for (std::size_t c = 0; c < channels; ++c) {
            overview.PeakDb[c][p] = Db(peak[c][p] * peak[c][p]);
            overview.RmsDb[c][p] = Db(sum[c][p] / length);
        }
    }
    return true;
}

}  // namespace view
