// The analysis that wavspec and wavspecgui share: the settings of one analysis, the block that
// is read and transformed in place, and the text report of its spectrum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/zeroed_array.h"
#include "quorel/quorel.h"
#include "report/window_function.h"

/// The settings of one analysis; the defaults are those of both programs.
struct AnalysisSettings {
    int32_t FFTsize = 65536;
    WindowKind WindowFunction = WindowKind::None;
    bool DataLog = false;
    bool SumRanges = true;
    int32_t Ranges = 8;
};

/// The two line sequences of one report: the console's text file and the window's pane.
enum class ReportVariant { File, Window };

/// (fftSize + 1) div 2, truncated toward zero: the number of complex bins of the transform.
constexpr int32_t BinCount(int32_t fftSize) {
    return static_cast<int32_t>((int64_t{fftSize} + 1) / 2);
}

/// BinCount / 100, the divisor that turns a magnitude into a printed amplitude. The File
/// variant forms it as BinCount * 0.01, which for some sizes differs in the last bit.
double AmplitudeScale(int32_t binCount, ReportVariant variant);

/// The smallest FFT size the analysis accepts.
inline constexpr int32_t MinFFTsize = 2;

/// Empty when the settings lie within the analysis' limits (FFTsize >= MinFFTsize; with
/// SumRanges on, 1 <= |Ranges| <= BinCount); otherwise one line that says what is wrong.
std::string SettingsError(const AnalysisSettings& settings);

/// The buffers of one analysis. After TransformBlock each sample buffer holds the magnitudes of
/// bins 0 .. BinCount-1 in slots 0 .. BinCount-1 and their phases in the BinCount slots after.
struct SpectrumBlock {
    explicit SpectrumBlock(int32_t fftSize, uint32_t samplerate = 0);

    int32_t FFTsize;
    int32_t BinCount;
    uint32_t Samplerate;
    base::ZeroedArray<double> Channel1;
    base::ZeroedArray<double> Channel2;
    base::ZeroedArray<QuorelComplex> Bins1;
    base::ZeroedArray<QuorelComplex> Bins2;
    /// The pages of the sample buffers: small ones for a block whose report gives them back as
    /// it walks them (WriteSpectrumReportReleasing).
    base::Pages SamplePages = base::Pages::Huge;

    /// Doubles in each sample buffer: FFTsize, one more for an odd size so that the phase half
    /// (2 * BinCount slots in all) fits.
    std::size_t SampleSlots() const;

    /// Makes Channel1, then Channel2, zero-filled. False when memory is short or the size is
    /// below MinFFTsize; buffers made before the failure are kept.
    bool AllocateSamples();
    /// Makes Bins1, then Bins2, zero-filled; false as for AllocateSamples.
    bool AllocateBins();
};

/// The library's description of the open file (the report's footer), whatever its length.
std::string HeaderDescription(QuorelWav wav);

/// Reads FFTsize frames of both channels into the sample buffers with one WavReadReal call,
/// after passing over startFrame frames (read into the same buffers, which the block then
/// overwrites). True exactly when the library delivered FFTsize frames; false without a call
/// when the size is below MinFFTsize, a sample buffer is missing or startFrame is negative;
/// errno is ENOMEM when the library was short of memory. Neither opens nor closes the file.
bool ReadBlock(QuorelWav wav, SpectrumBlock& block, int64_t startFrame = 0);

/// Windows and transforms both channels and leaves magnitudes and phases in the sample
/// buffers. False when the transform could not be prepared or run (memory is short) or a buffer
/// is missing; the block then holds no spectrum: an even size is transformed in place in the
/// sample buffers, which may hold a channel's bins by then. The window functions and the
/// conversions are not checked.
bool TransformBlock(const AnalysisSettings& settings, SpectrumBlock& block);

/// Takes one report line at a time, without its line end; the sink adds the line end.
using LineSink = std::function<void(std::string_view line)>;

/// Walks bins 1 .. BinCount-1 of a transformed block and writes the report of the variant to
/// sink. headerText is the footer's file description (File variant only); decimalSeparator is
/// written for the point in every real number of the Window variant (the File variant always
/// writes a point), one column wide per UTF-8 character. Callers check SettingsError first;
/// for settings that fail it the report still reads nothing outside the block and writes no
/// range lines when no range would hold a bin.
void WriteSpectrumReport(const AnalysisSettings& settings, const SpectrumBlock& block,
                         ReportVariant variant, const LineSink& sink,
                         std::string_view headerText = {}, std::string_view decimalSeparator = ".");

/// One data-log bin as the report's walk computes it for its line, before the line rounds it:
/// A1 and A2 in the variant's scale, the phases and their difference in degrees.
struct DataLogBin {
    int32_t Bin;
    double Frequency;
    double Amplitude1, Amplitude2;
    double Phase1, Phase2, PhaseDifference;
};

/// Takes the data-log bins of a report in bin order, some at a time, in place of their lines.
using DataLogHook = std::function<void(std::span<const DataLogBin> bins)>;

/// Writes the report as WriteSpectrumReport does, but gives each bin of the data log to dataLog
/// instead of writing its line: a front end that keeps the spectrum's values needs no text of
/// them, and the data log's threshold, scale and degrees stay the walk's.
void WriteSpectrumReportHandingOn(const AnalysisSettings& settings, const SpectrumBlock& block,
                                  ReportVariant variant, const LineSink& sink,
                                  const DataLogHook& dataLog, std::string_view headerText = {},
                                  std::string_view decimalSeparator = ".");

/// Writes the report as WriteSpectrumReport does and gives the memory of the sample buffers
/// back as the walk passes it, so that a long report is never held beside the whole spectrum
/// it is written from: the block holds no spectrum afterwards.
void WriteSpectrumReportReleasing(const AnalysisSettings& settings, SpectrumBlock& block,
                                  ReportVariant variant, const LineSink& sink,
                                  std::string_view headerText = {},
                                  std::string_view decimalSeparator = ".");

/// Writes the data-log line of bin (1 .. BinCount-1) of a transformed block as the report of the
/// variant prints it, whether or not the bin is above the data log's threshold. Writes nothing
/// for a bin outside the walk or a block without sample buffers.
void WriteBinLine(const SpectrumBlock& block, int32_t bin, ReportVariant variant,
                  const LineSink& sink, std::string_view decimalSeparator = ".");
