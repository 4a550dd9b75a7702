// Reads the report file that the console program writes, line by line, and checks that every
// line is where the report puts it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "plot/report.h"

namespace plot {

/// A text that is not a whole report: Line is the 1-based line that could not be read, or the
/// last line when the text ends too early (0 for an empty text).
class ReportError : public std::runtime_error {
  public:
    ReportError(int64_t line, const std::string& what) : std::runtime_error(what), line_(line) {}
    int64_t Line() const { return line_; }

  private:
    int64_t line_;
};

/// Takes a report one line at a time (without its line end) and builds the Report.
class ReportParser {
  public:
    /// Throws ReportError when the line cannot stand where it is.
    void Line(std::string_view line);
    /// The report after its last line; throws ReportError when it was cut short. endsInLineEnd
    /// tells whether the text ended in a line end (a text whose last line has none was cut, and
    /// that line is not given to Line).
    Report Finish(bool endsInLineEnd);
    /// Room for the data-log lines of a text of this many bytes, so that they are never moved.
    void ReserveFor(uint64_t bytes);

  private:
    enum class Part {
        Walk,
        AfterWalk,
        AfterTrailingRange,
        Size,
        Constants,
        Sums,
        Power,
        Peaks,
        FirstGap,
        SecondGap,
        FileInfo,
        Header,
        HeaderMore
    };

    [[noreturn]] void Fail(const std::string& why) const;
    void WalkLine(std::string_view line);
    void SizeLine(std::string_view line);
    void SummaryLine(std::string_view line);

    Report report_;
    Part part_ = Part::Walk;
    int64_t number_ = 0;
    // The last bin and frequency of the walk, which give the sample rate most exactly.
    int32_t lastBin_ = 0;
    double lastFrequency_ = 0;
};

/// The report in text; throws ReportError.
Report ParseReport(std::string_view text);

/// The report in the file at path; throws ReportError for its content and std::system_error when
/// it cannot be read.
Report ReadReport(const std::string& path);

}  // namespace plot
