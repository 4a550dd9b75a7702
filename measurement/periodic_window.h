// The periodic (DFT-even) windows of the measurements: the weights of an n + 1 point symmetric
// window with its last point dropped, as spectral estimates use them, so that a tone on a bin
// centre falls into its bin and its neighbours in a fixed proportion.
#pragma once

#include <string_view>
#include <vector>

namespace measurement {

/// The shapes of the periodic windows.
enum class PeriodicWindowKind { Hann, Hamming, BlackmanHarris, FlatTop, Kaiser, Rectangular };

/// A window shape with its parameter: Beta is read for Kaiser only.
struct PeriodicWindow {
    PeriodicWindowKind Kind = PeriodicWindowKind::Hann;
    double Beta = 0;
};

/// The n weights of window: the general cosine sums sum_k a_k cos(k t), t = -pi + 2 pi j /
/// n, and the Kaiser window I0(beta sqrt(1 - ((j - n/2) / (n/2))^2)) / I0(beta).
std::vector<double> PeriodicWeights(const PeriodicWindow& window, int n);

/// The window's name on the command line and in outputs ("hann", "blackman-harris", ...).
std::string_view PeriodicWindowName(PeriodicWindowKind kind);

/// The kind a command-line name stands for; false for a name that is none.
bool PeriodicWindowFromName(std::string_view name, PeriodicWindowKind& kind);

/// The half width of the window's main lobe in bins, rounded up: where a tone's power is
/// integrated (for Kaiser ceil(sqrt(1 + (beta / pi)^2)) + 1, which is 8 for beta 20).
int MainLobeHalfWidth(const PeriodicWindow& window);

/// The coherent gain of weights: their mean.
double CoherentGain(const std::vector<double>& weights);

/// The equivalent noise bandwidth of weights in bins: n sum(w^2) / sum(w)^2.
double NoiseBandwidthBins(const std::vector<double>& weights);

}  // namespace measurement
