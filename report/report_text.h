// The text of the spectrum report, spelled once: the literal parts of every line, the width and
// the decimals of each number, the names of the summary's fields, the window names and the
// footer. The writer in analysis/ builds its lines from these and the reader in report/
// reads with them, so a change to a line reaches both. Header only and free of the analysis'
// types, so that a program that links nothing of the analysis may include it.
#pragma once

#include <string_view>

namespace report_text {

/// One number of a line: the text before it, then its printf width and decimals ("%W.Pf").
struct Field {
    std::string_view Label;
    int Width;
    int Precision;
};

/// "%6d": the bin that starts a data-log line, and a range line of the window's pane.
inline constexpr int BinWidth = 6;
/// "%5d": the bin that starts a range line of the report file, one column narrower.
inline constexpr int FileRangeBinWidth = 5;

/// A bin has a data-log line when its printed amplitude in either channel is above this.
inline constexpr double DataLogAmplitude = 0.000001;

/// A data-log line after its bin, its fields in the order of the line.
struct DataLogLine {
    Field F, A1, A2, Fi1, Fi2, DFi;
};
inline constexpr DataLogLine DataLog{{": F=", 11, 4},  {" A1=", 11, 6},  {" A2=", 11, 6},
                                     {" Fi1=", 10, 5}, {" Fi2=", 10, 5}, {" dFi=", 10, 5}};

/// A range line after its bin.
struct RangeLine {
    Field F, Sum1, Sum2, Sum;
};
inline constexpr RangeLine Range{
    {": F=", 11, 4}, {" sum1=", 11, 6}, {" sum2=", 11, 6}, {"  sum=", 11, 6}};

/// "FFTsize=%d", in the report file followed by the window's name.
inline constexpr std::string_view SizeLabel = "FFTsize=";
inline constexpr std::string_view WindowLabel = "   Windows:";

/// The window names after WindowLabel, in the order None, Hamming, Hanning, Triangular, Welch
/// and a name the console did not recognise.
inline constexpr std::string_view WindowNames[] = {
    "No", "Hamming", "Hanning", "Triangular", "Welch", "Unknown (No windows function)"};

/// A line of two numbers of the summary, one per channel.
struct ChannelPair {
    Field One, Two;
};

/// The constants line, which ends in a blank in both variants.
inline constexpr ChannelPair Constants{{"FFT:  CONST1=", 11, 6}, {"   CONST2=", 11, 6}};
inline constexpr std::string_view ConstantsEnd = " ";

/// The sums line; only the report file's ends in a blank.
inline constexpr ChannelPair Sums{{"FFT:  SUM1=", 11, 6}, {"     SUM2=", 11, 6}};
inline constexpr std::string_view FileSumsEnd = " ";

/// The cross-power line.
inline constexpr Field Power = {"FFT:  PW=", 11, 6};

/// Written after the cross-power line when a channel's strongest bin is the first one.
inline constexpr std::string_view FirstBinWarning = "Warning, possible error. Amax in first point.";

/// The peaks line.
struct PeaksLine {
    Field Fmax1, Amax1, Fmax2, Amax2;
};
inline constexpr PeaksLine Peaks{
    {"FFT:  Fmax1=", 8, 2}, {"  Amax1=", 11, 6}, {"  Fmax2=", 8, 2}, {"  Amax2=", 11, 6}};

/// The report file's footer: this many empty lines, the title, then the library's description
/// of the WAV file.
inline constexpr int FooterGap = 2;
inline constexpr std::string_view FooterTitle = "FILE INFO:";

/// The library's description begins with "File: <path>" and ends with "Duration: <seconds> s"
/// (the console may append its warning lines, below): a footer that does not end so was cut.
inline constexpr std::string_view DescriptionStart = "File: ";
inline constexpr std::string_view DescriptionEndStart = "Duration: ";
inline constexpr std::string_view DescriptionEndEnd = " s";

/// What the console appends to the description of a file that is not a plain WAV file, and so
/// the last lines of such a report file: these two lines and an empty one.
inline constexpr std::string_view FileNotPlainWarning[] = {"Warning, not a plain WAV.",
                                                           " Possible incorrect results"};

/// The window's own lines around the reports in its pane: the two lines of a file that is not
/// a plain WAV file (before its report), and the two failures that end a run without a report.
inline constexpr std::string_view PaneNotPlainWarning[] = {"Warning, not a plain WAV.",
                                                           "  Possible incorrect results"};
inline constexpr std::string_view PaneCannotOpen = "Can't open or unknown format: ";
inline constexpr std::string_view PaneCannotRead = "Can't read samles";

}  // namespace report_text
