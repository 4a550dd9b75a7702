// Reads the texts of a report, line by line, and checks that every line is where the report
// puts it: the console's report file, and the text of the window's pane (one run or several one
// after the other, with the window's own lines between them). The two are told apart by their
// lines, whatever the file is called.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "report/fixed_scan.h"
#include "report/report.h"

namespace report {

/// A text that is not a whole report: Line is the 1-based line that could not be read, or the
/// last line when the text ends too early (0 for an empty text).
class ReportError : public std::runtime_error {
  public:
    ReportError(int64_t line, const std::string& what, bool lineRefused = false)
        : std::runtime_error(what), line_(line), lineRefused_(lineRefused) {}
    int64_t Line() const { return line_; }
    /// Line itself cannot stand where it is (rather than the text ending too early or holding
    /// no such run): a text refused at line 1 is no report at all.
    bool LineRefused() const { return lineRefused_; }

  private:
    int64_t line_;
    bool lineRefused_;
};

/// A data-log line as the parser meets it, for a program that shows a bin's printed text later
/// (it may keep Offset and read the text again, or copy Text).
struct DataLogText {
    /// The run the line belongs to, from 1 (always 1 in a report file).
    int Run;
    /// The line's index in that run's Report::DataLog.
    std::size_t Index;
    /// The byte offset of the line's start in the text.
    uint64_t Offset;
    /// The line as printed, without its line end; valid during the call only.
    std::string_view Text;
};
using DataLogHook = std::function<void(const DataLogText&)>;

/// The threads that one reader of a long text keeps busy at most, the caller's among them.
inline constexpr unsigned ReaderThreads = 4;

struct WalkPiece;

/// Takes a report one line at a time (without its line end), or many lines at once, and builds
/// the Report.
class ReportParser {
  public:
    /// Longer than every line that a report holds (about 120 bytes, a few hundred with huge
    /// values, a path of the longest in the footer): a longer line is refused unread.
    static constexpr std::size_t MaxLineBytes = 16384;

    /// run chooses the report of a text that holds several (the window's pane): 0 the last,
    /// K >= 1 the K-th.
    explicit ReportParser(int run = 0);
    ~ReportParser();
    ReportParser(ReportParser&&) noexcept;
    ReportParser& operator=(ReportParser&&) noexcept;

    /// Throws ReportError when the line cannot stand where it is.
    void Line(std::string_view line);
    /// Takes every whole line of text as Line does, and returns the text after the last line
    /// end. A long walk is read by several threads at once, with the same result and the same
    /// errors; a text of less than a few megabytes, or one watched by OnDataLogLine, by the
    /// caller's thread alone.
    std::string_view Lines(std::string_view text);
    /// The bytes that Lines reads at a time on all threads together: a text given in pieces of
    /// this size (or more) keeps all of them busy.
    std::size_t RoundBytes() const;
    /// Throws ReportError when the line after the last one given, of which bytes are known and
    /// no line end yet, is already too long for a report.
    void CheckUnfinished(std::size_t bytes) const;
    /// The report after the last line; throws ReportError when the text is no whole report or
    /// holds no run of that number. rest is the text after the last line end: a report file
    /// always ends in a line end, the window's pane may end a whole last line without one.
    Report Finish(std::string_view rest);
    /// Room for the data-log lines of a text of this many bytes, so that they are never moved.
    void ReserveFor(uint64_t bytes);
    /// Called with every data-log line read, of every run; cheap when unset.
    void OnDataLogLine(DataLogHook hook) { hook_ = std::move(hook); }

  private:
    enum class Part {
        RunStart,
        PaneWarning,
        Walk,
        AfterWalk,
        AfterTrailingRange,
        Size,
        SizeGap,
        Constants,
        Sums,
        Power,
        Peaks,
        PeaksGap,
        FooterGap,
        FooterTitle,
        Description,
    };

    [[noreturn]] void Fail(const std::string& why) const;
    void RunStartLine(std::string_view line);
    void WalkLine(std::string_view line);
    void SizeLine(std::string_view line);
    /// A line after the walk's empty line: the FFTsize line, or a last range line before it.
    void AfterWalkLine(std::string_view line);
    /// A line of the footer's gap or its "FILE INFO:" title.
    void FooterLine(std::string_view line);
    void SummaryLine(std::string_view line);
    void PeaksLine(std::string_view line);
    void DescriptionLine(std::string_view line);
    void FinishRun();
    /// Lines on the caller's thread alone.
    std::string_view LinesInOrder(std::string_view text);
    /// The lines of parts, which follow each other in the text and each end in a line end, read
    /// on all threads.
    void LinesShared(const std::vector<std::string_view>& parts);
    /// Takes the lines of piece, which were read from the text that follows the last line,
    /// when they go on the walk as the parser would have read them itself; returns the bytes
    /// taken (0 or all of the piece's).
    std::size_t Take(WalkPiece& piece);
    void CheckDescription() const;
    /// Marks the text as of this variant; fails when it is of the other.
    void Variant(ReportVariant variant);

    int run_;
    Report current_;
    Report chosen_;
    int runs_ = 0;
    std::optional<ReportVariant> variant_;
    Part part_ = Part::RunStart;
    int64_t number_ = 0;
    // Where the line being read starts in the text, and where the next one will.
    uint64_t lineOffset_ = 0;
    uint64_t nextOffset_ = 0;
    int footerGaps_ = 0;
    scan::DecimalSeparator separator_;
    // The last bin and frequency of the walk, which give the sample rate most exactly.
    int32_t lastBin_ = 0;
    double lastFrequency_ = 0;
    DataLogHook hook_;
    // The threads that read a long text, and the pieces the helpers read, one per part of a
    // round, reused round by round.
    int threads_;
    std::vector<WalkPiece> pieces_;
};

/// The report in text; run as for ReportParser. Throws ReportError.
Report ParseReport(std::string_view text, int run = 0);

/// Called before each read of a descriptor and after the last with the bytes taken so far; it may
/// throw to stop the reading, and what it throws leaves the reader as it is.
using ReadProgress = std::function<void(uint64_t done)>;

/// The report read from the open descriptor fd to its end (fd stays open); run as for
/// ReportParser. Throws ReportError for the content and std::system_error when it cannot be read.
Report ReadReportFrom(int fd, int run = 0);

/// The same with parser, which may be watched (ReportParser::OnDataLogLine), and progress told
/// as the reading goes (it may be empty).
Report ReadReportFrom(int fd, ReportParser& parser, const ReadProgress& progress);

/// The report in the file at path, or on standard input for "-"; run as for ReportParser.
/// Throws ReportError for the content and std::system_error when it cannot be read.
Report ReadReport(const std::string& path, int run = 0);

}  // namespace report
