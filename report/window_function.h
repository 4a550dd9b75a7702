// The window functions that an analysis applies to both channels before the transform, in one
// table: their kinds, the names a report prints and a command line or a list of choices gives,
// and what a reader of a report needs of each window's shape (its coherent gain and its main
// lobe). Beside them, the periodic (DFT-even) windows of the measurements: the weights of an
// n + 1 point symmetric window with its last point dropped, as spectral estimates use them, so
// that a tone on a bin centre falls into its bin and its neighbours in a fixed proportion. A window
// that a later analysis offers joins the kinds and the table here, so that every program names it
// and corrects for it alike.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

/// Window applied to both channels before the transform. Unknown is a name the console did not
/// recognise: it transforms like None and is named apart in the report file.
enum class WindowKind { None, Hamming, Hanning, Triangular, Welch, Unknown };

namespace report {

/// One window of the table.
struct WindowFunction {
    WindowKind Kind;
    /// The name in lower case that a command line gives ("hanning"); empty for None, which a
    /// command line names with one of NoneNames.
    std::string_view OptionName;
    /// The name a list of choices shows ("No window", "Hanning").
    std::string_view Label;
};

/// The windows a program offers, None first, in the order of the kinds; Unknown is none of them.
std::span<const WindowFunction> WindowFunctions();

/// The names a command line may give for no window.
inline constexpr std::string_view NoneNames[] = {"no", "none"};

/// The name of kind as a report prints it after "Windows:" ("No", "Hanning", and for Unknown
/// "Unknown (No windows function)").
std::string_view ReportName(WindowKind kind);

/// The kind of a window as a report names it; None for a name no report prints, Unknown for
/// the name of Unknown.
WindowKind KindOfReportName(std::string_view name);

/// The window that name gives on a command line: a window's OptionName or, for None, one of
/// NoneNames, with letters of any case compared as ASCII letters whatever the locale; none for
/// another name.
std::optional<WindowKind> WindowNamed(std::string_view name);

/// Whether a and b are equal when ASCII letters are compared without their case, whatever the
/// locale.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

/// The mean of the window over fftSize points, as the signal library computes the window:
/// symmetric, weight(x / (N - 1)) for x = 0 .. N - 1. 1 for None and Unknown and for a size
/// below 2.
double CoherentGain(WindowKind kind, int64_t fftSize);

/// The window's transform x bins from its centre, relative to its centre, for a long window.
double MainLobe(WindowKind kind, double x);

/// The distance in bins from the main lobe's centre to its first zero: 1 without a window, 2
/// for the cosine windows and the triangle.
double MainLobeHalfWidth(WindowKind kind);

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

}  // namespace report
