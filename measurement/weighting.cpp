#include "measurement/weighting.h"

namespace measurement {
namespace {

// The poles of the weightings' analytic forms, in Hz.
constexpr double F1 = 20.598997;
constexpr double F2 = 107.65265;
constexpr double F3 = 737.86223;
constexpr double F4 = 12194.217;

double ASquared(double hz) {
    double f2 = hz * hz;
    double numerator = F4 * F4 * f2 * f2;
    double denominator = (f2 + F1 * F1) * (f2 + F4 * F4);
    return numerator * numerator / (denominator * denominator * (f2 + F2 * F2) * (f2 + F3 * F3));
}

double CSquared(double hz) {
    double f2 = hz * hz;
    double ratio = F4 * F4 * f2 / ((f2 + F1 * F1) * (f2 + F4 * F4));
    return ratio * ratio;
}

}  // namespace

double WeightingPowerGain(Weighting weighting, double hz) {
    switch (weighting) {
        case Weighting::A:
            return ASquared(hz) / ASquared(1000);
        case Weighting::C:
            return CSquared(hz) / CSquared(1000);
        case Weighting::Z:
            break;
    }
    return 1;
}

std::string_view WeightingName(Weighting weighting) {
    switch (weighting) {
        case Weighting::A:
            return "A";
        case Weighting::C:
            return "C";
        case Weighting::Z:
            break;
    }
    return "Z";
}

bool WeightingFromName(std::string_view name, Weighting& weighting) {
    if (name == "a" || name == "A") {
        weighting = Weighting::A;
    } else if (name == "c" || name == "C") {
        weighting = Weighting::C;
    } else if (name == "z" || name == "Z") {
        weighting = Weighting::Z;
    } else {
        return false;
    }
    return true;
}

}  // namespace measurement
