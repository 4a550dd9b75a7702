#include "view/peaks.h"

#include <algorithm>
#include <cmath>

#include "report/levels.h"

namespace view {

std::vector<Peak> FindPeaks(const Layer& layer, int channel, std::size_t count, double minLevel) {
    struct Candidate {
        float Amplitude;
        std::size_t Line;
    };
    auto stronger = [](const Candidate& a, const Candidate& b) {
        return a.Amplitude > b.Amplitude || (a.Amplitude == b.Amplitude && a.Line < b.Line);
    };
    // A heap of the strongest so far, the weakest on top (stronger orders it so).
    std::vector<Candidate> heap;
    if (count == 0) return {};
    const double gain = layer.Gain();
    const double floor = 100 * gain * std::pow(10.0, minLevel / 20);
    const std::size_t lines = layer.LineCount();
    // The amplitude of the line's neighbour bin: at the threshold when the report has no line
    // for it.
    const auto absent = static_cast<float>(report::DataLogThreshold);
    auto neighbour = [&](std::size_t line, int step) -> float {
        const int64_t bin = layer.BinOfLine(line) + step;
        const auto other = static_cast<std::ptrdiff_t>(line) + step;
        if (other < 0 || static_cast<std::size_t>(other) >= lines) return absent;
        const auto o = static_cast<std::size_t>(other);
        return layer.BinOfLine(o) == bin ? layer.Amplitude(channel, o) : absent;
    };
    for (std::size_t line = 0; line < lines; ++line) {
        const float a = layer.Amplitude(channel, line);
        if (!(a >= floor) || !(a > 0)) continue;
        if (!(a > neighbour(line, -1)) || !(a >= neighbour(line, 1))) continue;
        const Candidate c{a, line};
        if (heap.size() < count) {
            heap.push_back(c);
            std::push_heap(heap.begin(), heap.end(), stronger);
        } else if (stronger(c, heap.front())) {
            std::pop_heap(heap.begin(), heap.end(), stronger);
            heap.back() = c;
            std::push_heap(heap.begin(), heap.end(), stronger);
        }
    }
    std::sort(heap.begin(), heap.end(), stronger);
    std::vector<Peak> peaks;
    peaks.reserve(heap.size());
    for (const Candidate& c : heap) {
        const int64_t bin = layer.BinOfLine(c.Line);
        const double below = report::LevelDbfs(neighbour(c.Line, -1), gain);
        const double centre = report::LevelDbfs(c.Amplitude, gain);
        const double above = report::LevelDbfs(neighbour(c.Line, 1), gain);
        const report::PeakEstimate place = report::InterpolatePeak(
            layer.Summary().Totals.Window, layer.FrequencyOf(static_cast<double>(bin)),
            layer.BinWidth(), below, centre, above);
        peaks.push_back({bin, place.Frequency, place.Level, c.Amplitude});
    }
    return peaks;
}

}  // namespace view
