#include "plot/report_reader.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/unique_fd.h"
#include "plot/fixed_scan.h"

namespace plot {

namespace {

// The shortest data-log line: every field at its printed width.
constexpr uint64_t ShortestDataLogLine = 97;
// Reading in large pieces keeps the system calls few; the buffer is reused for the whole file.
constexpr std::size_t ChunkSize = std::size_t{4} << 20;

constexpr std::string_view WarningLine = "Warning, possible error. Amax in first point.";
constexpr std::string_view WindowNames[] = {
    "No", "Hamming", "Hanning", "Triangular", "Welch", "Unknown (No windows function)"};

/// Blanks after the text, which the constants and sums lines end in.
bool OnlyBlanksLeft(const char* p, const char* end) { return scan::SkipBlanks(p, end) == end; }

/// A line "<prefix>%f<middle>%f" with optional blanks at its end.
bool TwoReals(std::string_view line, std::string_view prefix, std::string_view middle,
              double& first, double& second) {
    const char* end = line.data() + line.size();
    const char* p = scan::Literal(line.data(), end, prefix);
    if (p) p = scan::Fixed(p, end, first);
    if (p) p = scan::Literal(p, end, middle);
    if (p) p = scan::Fixed(p, end, second);
    return p && OnlyBlanksLeft(p, end);
}

/// Hands every complete line of text to the parser and returns what is left after the last line
/// end.
std::string_view FeedLines(ReportParser& parser, std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end) {
        const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (found == nullptr) break;
        const char* lineEnd = static_cast<const char*>(found);
        parser.Line(std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
        p = lineEnd + 1;
    }
    return std::string_view(p, static_cast<std::size_t>(end - p));
}

}  // namespace

void ReportParser::Fail(const std::string& why) const {
    throw ReportError(number_, "line " + std::to_string(number_) + " " + why);
}

void ReportParser::ReserveFor(uint64_t bytes) {
    report_.DataLog.reserve(static_cast<std::size_t>(bytes / ShortestDataLogLine + 1));
}

void ReportParser::WalkLine(std::string_view line) {
    const char* end = line.data() + line.size();
    int32_t bin = 0;
    double frequency = 0;
    const char* p = scan::PositiveInteger(line.data(), end, bin);
    if (p) p = scan::Literal(p, end, ": F=");
    if (p) p = scan::Fixed(p, end, frequency);
    if (p == nullptr) Fail("is not a line of a wavspec report");

    if (const char* q = scan::Literal(p, end, " A1=")) {
        double a1 = 0, a2 = 0, phase1 = 0, phase2 = 0, difference = 0;
        q = scan::Fixed(q, end, a1);
        if (q) q = scan::Literal(q, end, " A2=");
        if (q) q = scan::Fixed(q, end, a2);
        if (q) q = scan::Literal(q, end, " Fi1=");
        if (q) q = scan::Fixed(q, end, phase1);
        if (q) q = scan::Literal(q, end, " Fi2=");
        if (q) q = scan::Fixed(q, end, phase2);
        if (q) q = scan::Literal(q, end, " dFi=");
        if (q) q = scan::Fixed(q, end, difference);
        if (q != end) Fail("is not a line of a wavspec report");
        if (part_ != Part::Walk) Fail("is a data-log line after the walk's end");
        if (!report_.DataLog.empty() && bin <= report_.DataLog.back().Bin) {
            Fail("is out of order: bin " + std::to_string(bin) + " after bin " +
                 std::to_string(report_.DataLog.back().Bin));
        }
        report_.DataLog.push_back({bin, a1, a2, difference, phase1, phase2});
    } else {
        RangeLine range{bin, frequency, 0, 0};
        double total = 0;
        const char* r = scan::Literal(p, end, " sum1=");
        if (r) r = scan::Fixed(r, end, range.Sum1);
        if (r) r = scan::Literal(r, end, " sum2=");
        if (r) r = scan::Fixed(r, end, range.Sum2);
        if (r) r = scan::Literal(r, end, "  sum=");
        if (r) r = scan::Fixed(r, end, total);
        if (r != end) Fail("is not a line of a wavspec report");
        if (!report_.Ranges.empty() && bin <= report_.Ranges.back().Bin) {
            Fail("is out of order: bin " + std::to_string(bin) + " after bin " +
                 std::to_string(report_.Ranges.back().Bin));
        }
        report_.Ranges.push_back(range);
    }
    if (bin > lastBin_) {
        lastBin_ = bin;
        lastFrequency_ = frequency;
    }
}

void ReportParser::SizeLine(std::string_view line) {
    const char* end = line.data() + line.size();
    const char* p = scan::Literal(line.data(), end, "FFTsize=");
    int32_t size = 0;
    if (p) p = scan::PositiveInteger(p, end, size);
    if (p) p = scan::Literal(p, end, "   Windows:");
    if (p == nullptr) Fail("is not the FFTsize line of a wavspec report");
    const std::string_view name(p, static_cast<std::size_t>(end - p));
    bool known = false;
    for (std::string_view window : WindowNames) known = known || name == window;
    if (!known) Fail("names an unknown window \"" + std::string(name) + "\"");
    report_.Totals.FFTsize = size;
    report_.Totals.Window = std::string(name);
    if (lastBin_ >= report_.BinCount()) {
        Fail("gives an FFT size too small for bin " + std::to_string(lastBin_));
    }
}

void ReportParser::SummaryLine(std::string_view line) {
    Summary& totals = report_.Totals;
    switch (part_) {
        case Part::Constants:
            if (!TwoReals(line, "FFT:  CONST1=", "   CONST2=", totals.Const1, totals.Const2)) {
                Fail("is not the CONST line of a wavspec report");
            }
            part_ = Part::Sums;
            return;
        case Part::Sums:
            if (!TwoReals(line, "FFT:  SUM1=", "     SUM2=", totals.Sum1, totals.Sum2)) {
                Fail("is not the SUM line of a wavspec report");
            }
            part_ = Part::Power;
            return;
        case Part::Power: {
            const char* end = line.data() + line.size();
            const char* p = scan::Literal(line.data(), end, "FFT:  PW=");
            if (p) p = scan::Fixed(p, end, totals.PW);
            if (p != end) Fail("is not the PW line of a wavspec report");
            part_ = Part::Peaks;
            return;
        }
        case Part::Peaks: {
            if (line == WarningLine && !totals.FirstBinWarning) {
                totals.FirstBinWarning = true;
                return;
            }
            const char* end = line.data() + line.size();
            const char* p = scan::Literal(line.data(), end, "FFT:  Fmax1=");
            if (p) p = scan::Fixed(p, end, totals.Fmax1);
            if (p) p = scan::Literal(p, end, "  Amax1=");
            if (p) p = scan::Fixed(p, end, totals.Amax1);
            if (p) p = scan::Literal(p, end, "  Fmax2=");
            if (p) p = scan::Fixed(p, end, totals.Fmax2);
            if (p) p = scan::Literal(p, end, "  Amax2=");
            if (p) p = scan::Fixed(p, end, totals.Amax2);
            if (p != end) Fail("is not the Fmax line of a wavspec report");
            part_ = Part::FirstGap;
            return;
        }
        default:
            return;
    }
}

void ReportParser::Line(std::string_view line) {
    ++number_;
    // A copy made on another system may end its lines with a carriage return as well.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    switch (part_) {
        case Part::Walk:
            if (line.empty()) {
                part_ = Part::AfterWalk;
            } else {
                WalkLine(line);
            }
            return;
        case Part::AfterWalk:
            if (line.starts_with("FFTsize=")) {
                SizeLine(line);
                part_ = Part::Constants;
            } else {
                // The trailing range line of a last range that no bin closed.
                const std::size_t ranges = report_.Ranges.size();
                if (line.empty()) Fail("is not a line of a wavspec report");
                WalkLine(line);
                if (report_.Ranges.size() == ranges) Fail("is not a line of a wavspec report");
                part_ = Part::AfterTrailingRange;
            }
            return;
        case Part::AfterTrailingRange:
            if (!line.empty()) Fail("is not the empty line before the FFTsize line");
            part_ = Part::Size;
            return;
        case Part::Size:
            SizeLine(line);
            part_ = Part::Constants;
            return;
        case Part::Constants:
        case Part::Sums:
        case Part::Power:
        case Part::Peaks:
            SummaryLine(line);
            return;
        case Part::FirstGap:
        case Part::SecondGap:
            if (!line.empty()) Fail("is not the empty line before \"FILE INFO:\"");
            part_ = part_ == Part::FirstGap ? Part::SecondGap : Part::FileInfo;
            return;
        case Part::FileInfo:
            if (line != "FILE INFO:") Fail("is not the \"FILE INFO:\" line of a wavspec report");
            part_ = Part::Header;
            return;
        case Part::Header:
        case Part::HeaderMore:
            if (part_ == Part::HeaderMore) report_.HeaderText += '\n';
            report_.HeaderText += line;
            part_ = Part::HeaderMore;
            return;
    }
}

Report ReportParser::Finish(bool endsInLineEnd) {
    if (number_ == 0 && endsInLineEnd) {
        throw ReportError(0, "the file is empty, not a wavspec report");
    }
    // Every line of a report ends in a line end: a last line without one was cut.
    if (!endsInLineEnd) {
        throw ReportError(number_ + 1,
                          "the report is cut short in line " + std::to_string(number_ + 1));
    }
    if (part_ != Part::HeaderMore) {
        throw ReportError(number_, "the report is cut short after line " + std::to_string(number_));
    }
    const int64_t size = report_.Totals.FFTsize;
    if (lastBin_ > 0) {
        // F is printed with four decimals: the rate is a whole number when the rounding error
        // of F, scaled to the rate, leaves no doubt.
        const double rate = lastFrequency_ * static_cast<double>(size) / lastBin_;
        const double doubt = 0.00005 * static_cast<double>(size) / lastBin_;
        report_.Samplerate = doubt < 0.25 ? std::round(rate) : rate;
    }
    return std::move(report_);
}

Report ParseReport(std::string_view text) {
    ReportParser parser;
    parser.ReserveFor(text.size());
    return parser.Finish(FeedLines(parser, text).empty());
}

Report ReadReport(const std::string& path) {
    base::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) throw std::system_error(errno, std::generic_category(), "cannot open");
    struct stat facts {};
    if (::fstat(file.get(), &facts) == 0 && S_ISDIR(facts.st_mode)) {
        throw std::system_error(EISDIR, std::generic_category(), "cannot read");
    }
    ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    ReportParser parser;
    if (facts.st_size > 0) parser.ReserveFor(static_cast<uint64_t>(facts.st_size));
    std::vector<char> buffer(ChunkSize);
    std::size_t kept = 0;  // bytes of an unfinished line at the buffer's start
    for (;;) {
        if (kept == buffer.size()) buffer.resize(2 * buffer.size());
        const ssize_t got = ::read(file.get(), buffer.data() + kept, buffer.size() - kept);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "cannot read");
        }
        if (got == 0) break;
        const std::size_t filled = kept + static_cast<std::size_t>(got);
        const std::string_view rest = FeedLines(parser, std::string_view(buffer.data(), filled));
        kept = rest.size();
        std::memmove(buffer.data(), rest.data(), kept);
    }
    return parser.Finish(kept == 0);
}

}  // namespace plot
