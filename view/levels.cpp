#include "view/levels.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#if __has_include("plot/levels.h")
#include "plot/levels.h"
#define WAVSPEC_VIEW_PLOT_LEVELS 1
#else
#include "quorel/quorel.h"
#endif

namespace view {

double WindowGain(std::string_view window, int64_t fftSize) {
#ifdef WAVSPEC_VIEW_PLOT_LEVELS
    return plot::CoherentGain(window, fftSize);
#else
    using Function = int32_t (*)(double*, int32_t);
    Function function = nullptr;
    if (window == "Hamming") function = WinHamming;
    if (window == "Hanning") function = WinHanning;
    if (window == "Triangular") function = WinTriangular;
    if (window == "Welch") function = WinWelch;
    if (function == nullptr || fftSize < 1 || fftSize > std::numeric_limits<int32_t>::max()) {
        return 1;
    }
    // The library's own window over ones: its mean is the gain, with the library's convention.
    std::vector<double> ones(static_cast<std::size_t>(fftSize), 1.0);
    function(ones.data(), static_cast<int32_t>(fftSize));
    double sum = 0;
    for (double w : ones) sum += w;
    const double gain = sum / static_cast<double>(fftSize);
    return gain > 0 ? gain : 1;
#endif
}

double Dbfs(double printedAmplitude, double gain) {
#ifdef WAVSPEC_VIEW_PLOT_LEVELS
    return plot::LevelDbfs(printedAmplitude, gain);
#else
    if (!(printedAmplitude > 0)) return -std::numeric_limits<double>::infinity();
    return 20 * std::log10(printedAmplitude / (100 * gain));
#endif
}

PeakPlace InterpolatePeak(int64_t bin, double below, double centre, double above) {
    const double bend = below - 2 * centre + above;
    if (!std::isfinite(bend) || !(bend < 0)) return {static_cast<double>(bin), centre};
    const double offset = 0.5 * (below - above) / bend;
    if (!(std::abs(offset) <= 0.5)) return {static_cast<double>(bin), centre};
    return {static_cast<double>(bin) + offset, centre - 0.25 * (below - above) * offset};
}

}  // namespace view
