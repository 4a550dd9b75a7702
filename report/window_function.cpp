#include "report/window_function.h"

#include <algorithm>
#include <span>
#include <numeric>
#include <array>
#include <cmath>
#include <iterator>
#include <numbers>

#include "report/report_text.h"

namespace report {

namespace {

constexpr WindowFunction Windows[] = {{WindowKind::None, "", "No window"},
                                      {WindowKind::Hamming, "hamming", "Hamming"},
                                      {WindowKind::Hanning, "hanning", "Hanning"},
                                      {WindowKind::Triangular, "triangular", "Triangular"},
                                      {WindowKind::Welch, "welch", "Welch"}};

// The table and the report's names are listed in the order of the kinds.
static_assert(std::size(Windows) == static_cast<std::size_t>(WindowKind::Unknown));
static_assert(std::size(report_text::WindowNames) ==
              static_cast<std::size_t>(WindowKind::Unknown) + 1);

double Sinc(double x) {
    if (std::fabs(x) < 1e-12) return 1;
    const double a = std::numbers::pi * x;
    return std::sin(a) / a;
}

}  // namespace

std::span<const WindowFunction> WindowFunctions() { return Windows; }

std::string_view ReportName(WindowKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return report_text::WindowNames[std::min(index, std::size(report_text::WindowNames) - 1)];
}

WindowKind KindOfReportName(std::string_view name) {
    for (std::size_t i = 0; i < std::size(report_text::WindowNames); ++i) {
        if (report_text::WindowNames[i] == name) return static_cast<WindowKind>(i);
    }
    return WindowKind::None;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::optional<WindowKind> WindowNamed(std::string_view name) {
    for (std::string_view none : NoneNames) {
        if (EqualsIgnoringAsciiCase(name, none)) return WindowKind::None;
    }
    for (const WindowFunction& window : Windows) {
        if (!window.OptionName.empty() && EqualsIgnoringAsciiCase(name, window.OptionName)) {
            return window.Kind;
        }
    }
    return std::nullopt;
}

double CoherentGain(WindowKind kind, int64_t fftSize) {
    if (kind == WindowKind::None || kind == WindowKind::Unknown || fftSize < 2) return 1;
    // Sums over x = 0 .. M of the weights at x / M, M = N - 1, in closed form: exact for the
    // symmetric windows, and free of a pass over millions of points.
    const double n = static_cast<double>(fftSize);
    const double m = n - 1;
    // Two points are both at the window's end, where the cosine is 1 twice.
    if (fftSize == 2 && (kind == WindowKind::Hamming || kind == WindowKind::Hanning)) {
        return kind == WindowKind::Hamming ? 0.08 : 0;
    }
    switch (kind) {
        case WindowKind::Hamming:
            return 0.54 - 0.46 / n;  // the cosines sum to 1
        case WindowKind::Hanning:
            return 0.5 * m / n;       // 0.5 N - 0.5
        case WindowKind::Triangular:  // M / 2 for an odd N, (M + 1) (M - 1) / (2 M) for an even
            return fftSize % 2 == 1 ? 0.5 * m / n : 0.5 * (m - 1) / m;
        case WindowKind::Welch:
            return 2 * (m - 1) / (3 * m);  // (M + 1) 2 (M - 1) / (3 M)
        case WindowKind::None:
        case WindowKind::Unknown:
            break;
    }
    return 1;
}

double MainLobe(WindowKind kind, double x) {
    // Hamming and Hanning are a0 - a1 cos(2 pi t): a sinc and two half-height neighbours.
    auto cosineSum = [x](double a0, double a1) {
        return (a0 * Sinc(x) + a1 / 2 * (Sinc(x - 1) + Sinc(x + 1))) / a0;
    };
    switch (kind) {
        case WindowKind::None:
        case WindowKind::Unknown:
            return Sinc(x);
        case WindowKind::Hamming:
            return cosineSum(0.54, 0.46);
        case WindowKind::Hanning:
            return cosineSum(0.5, 0.5);
        // A triangle is a half-length rectangle convolved with itself.
        case WindowKind::Triangular:
            return Sinc(x / 2) * Sinc(x / 2);
        case WindowKind::Welch: {
            const double a = std::numbers::pi * x;
            if (std::fabs(a) < 1e-3) return 1 - a * a / 10;
            return 3 * (std::sin(a) - a * std::cos(a)) / (a * a * a);
        }
    }
    return 1;
}

double MainLobeHalfWidth(WindowKind kind) {
    switch (kind) {
        case WindowKind::Hamming:
        case WindowKind::Hanning:
        case WindowKind::Triangular:
            return 2;
        // The first zero of 3 (sin a - a cos a) / a^3 is where tan a = a, a = 4.4934 (pi x).
        case WindowKind::Welch:
            return 4.493409457909064 / std::numbers::pi;
        case WindowKind::None:
        case WindowKind::Unknown:
            break;
    }
    return 1;
}

// The periodic forms.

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

}  // namespace report
