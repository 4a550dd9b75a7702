#include "view/levels.h"

#include "report/levels.h"

namespace view {

double AbsentAmplitude() { return report::DataLogThreshold; }

double WindowGain(std::string_view window, int64_t fftSize) {
    return report::CoherentGain(window, fftSize);
}

double Dbfs(double printedAmplitude, double gain) {
    return report::LevelDbfs(printedAmplitude, gain);
}

PeakPlace InterpolatePeak(std::string_view window, double frequency, double binWidth, double below,
                          double centre, double above) {
    const report::PeakEstimate estimate =
        report::InterpolatePeak(window, frequency, binWidth, below, centre, above);
    return {estimate.Frequency, estimate.Level};
}

}  // namespace view
