#include "measurement/levels.h"

#include <cmath>
#include <limits>

namespace measurement {

double LevelDb(double power, double calibrationDb) {
    if (!(power > 0)) {
        return power == 0 ? -std::numeric_limits<double>::infinity()
                          : std::numeric_limits<double>::quiet_NaN();
    }
    return 10 * std::log10(power / 0.5) + calibrationDb;
}

std::string LevelUnit(bool calibrated, bool density) {
    std::string unit = calibrated ? "dB SPL" : "dBFS";
    return density ? unit + "/Hz" : unit;
}

}  // namespace measurement
