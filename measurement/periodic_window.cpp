#include "measurement/periodic_window.h"

#include <array>
#include <cmath>
#include <numbers>
#include <numeric>
#include <span>

namespace measurement {
namespace {

constexpr std::array<double, 2> HannTerms{0.5, 0.5};
constexpr std::array<double, 2> HammingTerms{0.54, 0.46};
constexpr std::array<double, 4> BlackmanHarrisTerms{0.35875, 0.48829, 0.14128, 0.01168};
constexpr std::array<double, 5> FlatTopTerms{0.21557895, 0.41663158, 0.277263158, 0.083578947,
                                             0.006947368};

std::vector<double> GeneralCosine(std::span<const double> terms, int n) {
    std::vector<double> weights(n);
    for (int j = 0; j < n; ++j) {
        double t = -std::numbers::pi + 2 * std::numbers::pi * j / n;
        double sum = 0;
        for (std::size_t k = 0; k < terms.size(); ++k) {
            sum += terms[k] * std::cos(static_cast<double>(k) * t);
        }
        weights[j] = sum;
    }
    return weights;
}

/// The modified Bessel function of order zero by its power series, whose terms are all
/// positive: exact to a few units in the last place for the arguments of a window.
double BesselI0(double x) {
    double quarter = x * x / 4;
    double term = 1;
    double sum = 1;
    for (int k = 1; term > sum * 1e-17; ++k) {
        term *= quarter / (static_cast<double>(k) * k);
        sum += term;
    }
    return sum;
}

std::vector<double> Kaiser(double beta, int n) {
    std::vector<double> weights(n);
    double half = n / 2.0;
    double norm = BesselI0(beta);
    for (int j = 0; j < n; ++j) {
        double r = (j - half) / half;
        weights[j] = BesselI0(beta * std::sqrt(std::max(0.0, 1 - r * r))) / norm;
    }
    return weights;
}

struct NamedKind {
    std::string_view Name;
    PeriodicWindowKind Kind;
};

constexpr std::array<NamedKind, 6> Names{{
    {"hann", PeriodicWindowKind::Hann},
    {"hamming", PeriodicWindowKind::Hamming},
    {"blackman-harris", PeriodicWindowKind::BlackmanHarris},
    {"flat-top", PeriodicWindowKind::FlatTop},
    {"kaiser", PeriodicWindowKind::Kaiser},
    {"rectangular", PeriodicWindowKind::Rectangular},
}};

}  // namespace

std::vector<double> PeriodicWeights(const PeriodicWindow& window, int n) {
    if (n <= 1) return std::vector<double>(std::max(n, 0), 1.0);
    switch (window.Kind) {
        case PeriodicWindowKind::Hann:
            return GeneralCosine(HannTerms, n);
        case PeriodicWindowKind::Hamming:
            return GeneralCosine(HammingTerms, n);
        case PeriodicWindowKind::BlackmanHarris:
            return GeneralCosine(BlackmanHarrisTerms, n);
        case PeriodicWindowKind::FlatTop:
            return GeneralCosine(FlatTopTerms, n);
        case PeriodicWindowKind::Kaiser:
            return Kaiser(window.Beta, n);
        case PeriodicWindowKind::Rectangular:
            break;
    }
    return std::vector<double>(n, 1.0);
}

std::string_view PeriodicWindowName(PeriodicWindowKind kind) {
    for (const auto& named : Names) {
        if (named.Kind == kind) return named.Name;
    }
    return {};
}

bool PeriodicWindowFromName(std::string_view name, PeriodicWindowKind& kind) {
    for (const auto& named : Names) {
        if (named.Name == name) {
            kind = named.Kind;
            return true;
        }
    }
    return false;
}

int MainLobeHalfWidth(const PeriodicWindow& window) {
    switch (window.Kind) {
        case PeriodicWindowKind::Hann:
        case PeriodicWindowKind::Hamming:
            return 2;
        case PeriodicWindowKind::BlackmanHarris:
            return 4;
        case PeriodicWindowKind::FlatTop:
            return 5;
        case PeriodicWindowKind::Kaiser: {
            double ratio = window.Beta / std::numbers::pi;
            return static_cast<int>(std::ceil(std::sqrt(1 + ratio * ratio))) + 1;
        }
        case PeriodicWindowKind::Rectangular:
            break;
    }
    return 1;
}

double CoherentGain(const std::vector<double>& weights) {
    if (weights.empty()) return 0;
    return std::accumulate(weights.begin(), weights.end(), 0.0) / weights.size();
}

double NoiseBandwidthBins(const std::vector<double>& weights) {
    double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
    double squares = std::inner_product(weights.begin(), weights.end(), weights.begin(), 0.0);
    return sum == 0 ? 0 : weights.size() * squares / (sum * sum);
}

}  // namespace measurement
