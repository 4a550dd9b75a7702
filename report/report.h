// What a report holds, as the plot needs it: the console's report file or one run of the
// window's pane.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace report {

/// The two texts of a report: the console's file (which names the window and ends with the
/// description of the WAV file) and the window's pane (which may hold several runs).
enum class ReportVariant { File, Window };

/// One data-log line: a bin that was strong in either channel.
struct DataLogLine {
    int32_t Bin = 0;
    /// A1 and A2 as printed, exactly (the data export repeats them): 100 is the amplitude of a
    /// full-scale sine at a bin centre without a window.
    double Amplitude1 = 0;
    double Amplitude2 = 0;
    /// dFi in degrees as printed, not wrapped (between -360 and 360).
    double PhaseDifference = 0;
    /// Fi1 and Fi2 in degrees as printed.
    double Phase1 = 0;
    double Phase2 = 0;
};

/// One range line: the sums of both amplitude spectra over the bins after the previous range
/// line's bin up to and including Bin.
struct RangeLine {
    int32_t Bin = 0;
    double Frequency = 0;
    double Sum1 = 0;
    double Sum2 = 0;
};

/// The summary after the walk.
struct Summary {
    int64_t FFTsize = 0;
    /// The name after "Windows:", such as "Hanning" or "No"; empty for the Window variant,
    /// whose size line names no window.
    std::string Window;
    double Const1 = 0;
    double Const2 = 0;
    double Sum1 = 0;
    double Sum2 = 0;
    double PW = 0;
    /// The line "Warning, possible error. Amax in first point." was there.
    bool FirstBinWarning = false;
    double Fmax1 = 0;
    double Amax1 = 0;
    double Fmax2 = 0;
    double Amax2 = 0;
};

/// A whole report: the walk's lines in bin order, the summary and the footer's description.
/// Values are as printed, "nan" and "inf" and values beyond every axis included.
struct Report {
    ReportVariant Variant = ReportVariant::File;
    /// Which run of the text this is (from 1) and how many whole runs the text holds: 1 and 1
    /// for a report file.
    int Run = 1;
    int Runs = 1;
    std::vector<DataLogLine> DataLog;
    std::vector<RangeLine> Ranges;
    Summary Totals;
    /// The lines after "FILE INFO:", joined with line breaks; empty for the Window variant.
    std::string HeaderText;
    /// Recovered from the walk's lines (F = i * rate / N); 0 when the report has none with a
    /// finite F.
    double Samplerate = 0;
    /// The first frame of the analysed block: 0 for a report's, which begins the file; a
    /// recording analysed from a later start sets it.
    int64_t StartFrame = 0;

    /// The frequency step between bins; 0 when the sample rate is unknown.
    double BinWidth() const {
        return Totals.FFTsize > 0 ? Samplerate / static_cast<double>(Totals.FFTsize) : 0;
    }
    /// BinCount of the analysis: the bins of the walk are 1 to BinCount - 1.
    int64_t BinCount() const { return (Totals.FFTsize + 1) / 2; }
};

}  // namespace report
