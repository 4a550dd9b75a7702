#include "analysis/spectrum.h"

std::string SettingsError(const AnalysisSettings& settings) {
    if (settings.FFTsize < MinFFTsize) {
        return "FFT size must be at least " + std::to_string(MinFFTsize) + ", not " +
               std::to_string(settings.FFTsize);
    }
    if (!settings.SumRanges) return {};
    // In 64 bits, so that the magnitude of the most negative count does not overflow.
    const int64_t ranges = settings.Ranges < 0 ? -int64_t{settings.Ranges} : settings.Ranges;
    const int32_t bins = BinCount(settings.FFTsize);
    if (ranges >= 1 && ranges <= bins) return {};
    return "Number of ranges must lie between 1 and " + std::to_string(bins) +
           " in magnitude for FFT size " + std::to_string(settings.FFTsize) + ", not " +
           std::to_string(settings.Ranges);
}
