// The window functions that an analysis applies to both channels before the transform, in one
// table: their kinds, the names a report prints and a command line or a list of choices gives,
// and what a reader of a report needs of each window's shape (its coherent gain and its main
// lobe). A window that a later analysis offers joins the kinds and the table here, so that every
// program names it and corrects for it alike.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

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

}  // namespace report
