#include "view/levels.h"

#include "plot/levels.h"

namespace view {

double AbsentAmplitude() { return plot::DataLogThreshold; }

double WindowGain(std::string_view window, int64_t fftSize) {
    return plot::CoherentGain(window, fftSize);
}

double Dbfs(double printedAmplitude, double gain) {
    return plot::LevelDbfs(printedAmplitude, gain);
}

PeakPlace InterpolatePeak(std::string_view window, double frequency, double binWidth, double below,
                          double centre, double above) {
    const plot::PeakEstimate estimate =
        plot::InterpolatePeak(window, frequency, binWidth, below, centre, above);
    return {estimate.Frequency, estimate.Level};
}

}  // namespace view
