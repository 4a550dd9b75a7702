#include "report/report_reader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <future>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "report/report_text.h"
#include "base/page_advice.h"
#include "base/processors.h"
#include "base/unique_fd.h"
#include "report/walk_lines.h"

namespace report {

namespace {

namespace text = report_text;

// The shortest data-log line: every field at its printed width.
constexpr uint64_t ShortestDataLogLine = 97;
// The text that Lines reads at a time, per thread: large enough that starting the helpers costs
// little beside it. A file that one thread reads needs one of these as its buffer.
constexpr std::size_t ThreadRoundBytes = std::size_t{4} << 20;
static_assert(ThreadRoundBytes > ReportParser::MaxLineBytes);
// A round is cut into parts of about this size, which the threads take as they come free: the
// parser copies the helpers' lines and touches the fresh memory of the whole data log, so that
// parts of a fixed share would keep the helpers waiting for it. Small enough that a helper's
// lines are still in the cache when the parser takes them.
constexpr std::size_t PartBytes = std::size_t{512} << 10;
static_assert(PartBytes > ReportParser::MaxLineBytes);
// A text shorter than this is read on one thread: the helpers' start would cost more.
constexpr std::size_t SmallestShared = std::size_t{2} << 20;

/// Blanks after the text, which the constants and sums lines end in.
bool OnlyBlanksLeft(const char* p, const char* end) { return scan::SkipBlanks(p, end) == end; }

/// A summary line of two fields with optional blanks at its end.
bool ChannelPair(std::string_view line, const text::ChannelPair& fields, double& one, double& two,
                 scan::DecimalSeparator& separator) {
    const char* end = line.data() + line.size();
    const char* p = Number(line.data(), end, fields.One, one, separator);
    p = Number(p, end, fields.Two, two, separator);
    return p && OnlyBlanksLeft(p, end);
}

/// Room in lines for more lines: a text of unknown length (a pipe) grows its data log in steps,
/// each advised for huge pages before it is written, as the reserve of a file's size is.
void MakeRoom(std::vector<DataLogLine>& lines, std::size_t more) {
    if (lines.capacity() - lines.size() >= more) return;
    std::vector<DataLogLine> larger;
    larger.reserve(std::max(2 * lines.capacity(), lines.size() + more));
    base::AdviseHugePages(larger.data(), larger.capacity() * sizeof(DataLogLine));
    larger.insert(larger.end(), lines.begin(), lines.end());
    lines.swap(larger);
}

std::string RunsText(int runs) { return runs == 1 ? "1 run" : std::to_string(runs) + " runs"; }

}  // namespace

ReportParser::ReportParser(int run)
    : run_(run),
      threads_(static_cast<int>(
          std::clamp(base::UsableProcessors(), std::size_t{1}, std::size_t{ReaderThreads}))) {}
ReportParser::~ReportParser() = default;
ReportParser::ReportParser(ReportParser&&) noexcept = default;
ReportParser& ReportParser::operator=(ReportParser&&) noexcept = default;

std::size_t ReportParser::RoundBytes() const {
    // A watched text is read on the caller's thread alone.
    return static_cast<std::size_t>(hook_ ? 1 : threads_) * ThreadRoundBytes;
}

void ReportParser::Fail(const std::string& why) const {
    throw ReportError(number_, "line " + std::to_string(number_) + " " + why, true);
}

void ReportParser::ReserveFor(uint64_t bytes) {
    std::vector<DataLogLine>& lines = current_.DataLog;
    lines.reserve(static_cast<std::size_t>(bytes / ShortestDataLogLine + 1));
    base::AdviseHugePages(lines.data(), lines.capacity() * sizeof(DataLogLine));
}

void ReportParser::CheckUnfinished(std::size_t bytes) const {
    if (bytes > MaxLineBytes) {
        throw ReportError(
            number_ + 1,
            "line " + std::to_string(number_ + 1) + " is longer than any line of a wavspec report",
            true);
    }
}

void ReportParser::Variant(ReportVariant variant) {
    if (!variant_) {
        variant_ = variant;
        return;
    }
    if (*variant_ == variant) return;
    Fail(variant == ReportVariant::File
             ? "is a line of a report file, after lines of the window's pane"
             : "is a line of the window's pane, in a report file");
}

void ReportParser::RunStartLine(std::string_view line) {
    // The window's own lines come between its runs.
    if (line == text::PaneNotPlainWarning[0]) {
        Variant(ReportVariant::Window);
        part_ = Part::PaneWarning;
    } else if (line.starts_with(text::PaneCannotOpen) || line == text::PaneCannotRead) {
        Variant(ReportVariant::Window);
    } else if (line.empty()) {
        part_ = Part::AfterWalk;
    } else {
        part_ = Part::Walk;
        WalkLine(line);
    }
}

void ReportParser::WalkLine(std::string_view line) {
    WalkFields parsed;
    if (!ReadWalkLine(line, separator_, parsed)) Fail("is not a line of a wavspec report");
    const int32_t bin = parsed.Bin;
    if (parsed.IsDataLog) {
        if (part_ != Part::Walk) Fail("is a data-log line after the walk's end");
        std::vector<DataLogLine>& lines = current_.DataLog;
        if (!lines.empty() && bin <= lines.back().Bin) {
            Fail("is out of order: bin " + std::to_string(bin) + " after bin " +
                 std::to_string(lines.back().Bin));
        }
        lines.push_back(parsed.Entry);
        if (hook_) hook_({runs_ + 1, lines.size() - 1, lineOffset_, line});
    } else {
        if (!current_.Ranges.empty() && bin <= current_.Ranges.back().Bin) {
            Fail("is out of order: bin " + std::to_string(bin) + " after bin " +
                 std::to_string(current_.Ranges.back().Bin));
        }
        current_.Ranges.push_back(parsed.Range);
    }
    // Only a finite frequency tells the sample rate.
    if (bin > lastBin_ && std::isfinite(parsed.Frequency)) {
        lastBin_ = bin;
        lastFrequency_ = parsed.Frequency;
    }
}

void ReportParser::SizeLine(std::string_view line) {
    const char* end = line.data() + line.size();
    const char* p = scan::Literal(line.data(), end, text::SizeLabel);
    int32_t size = 0;
    if (p) p = scan::PositiveInteger(p, end, size);
    if (p == nullptr) Fail("is not the FFTsize line of a wavspec report");
    if (p == end) {
        // The pane's size line names no window, and an empty line follows it.
        Variant(ReportVariant::Window);
        part_ = Part::SizeGap;
    } else {
        p = scan::Literal(p, end, text::WindowLabel);
        if (p == nullptr) Fail("is not the FFTsize line of a wavspec report");
        Variant(ReportVariant::File);
        const std::string_view name(p, static_cast<std::size_t>(end - p));
        if (std::find(std::begin(text::WindowNames), std::end(text::WindowNames), name) ==
            std::end(text::WindowNames)) {
            Fail("names an unknown window \"" + std::string(name) + "\"");
        }
        // The console writes a point whatever the locale.
        if (separator_.Known() && !separator_.IsPoint()) {
            Fail("is the size line of a report file, whose numbers have a point, not \"" +
                 std::string(separator_.Text()) + "\"");
        }
        separator_.SetPoint();
        current_.Totals.Window = std::string(name);
        part_ = Part::Constants;
    }
    current_.Totals.FFTsize = size;
    if (lastBin_ >= current_.BinCount()) {
        Fail("gives an FFT size too small for bin " + std::to_string(lastBin_));
    }
}

void ReportParser::SummaryLine(std::string_view line) {
    Summary& totals = current_.Totals;
    switch (part_) {
        case Part::Constants:
            if (!ChannelPair(line, text::Constants, totals.Const1, totals.Const2, separator_)) {
                Fail("is not the CONST line of a wavspec report");
            }
            part_ = Part::Sums;
            return;
        case Part::Sums:
            if (!ChannelPair(line, text::Sums, totals.Sum1, totals.Sum2, separator_)) {
                Fail("is not the SUM line of a wavspec report");
            }
            part_ = Part::Power;
            return;
        case Part::Power: {
            const char* end = line.data() + line.size();
            if (Number(line.data(), end, text::Power, totals.PW, separator_) != end) {
                Fail("is not the PW line of a wavspec report");
            }
            part_ = *variant_ == ReportVariant::Window ? Part::PeaksGap : Part::Peaks;
            return;
        }
        case Part::PeaksGap:
            // The pane's warning line comes before the empty line that sets the peaks off.
            if (line == text::FirstBinWarning && !totals.FirstBinWarning) {
                totals.FirstBinWarning = true;
                return;
            }
            if (!line.empty()) Fail("is not the empty line before the Fmax line");
            part_ = Part::Peaks;
            return;
        default:
            return;
    }
}

void ReportParser::PeaksLine(std::string_view line) {
    Summary& totals = current_.Totals;
    if (*variant_ == ReportVariant::File && line == text::FirstBinWarning &&
        !totals.FirstBinWarning) {
        totals.FirstBinWarning = true;
        return;
    }
    const char* end = line.data() + line.size();
    const char* p = Number(line.data(), end, text::Peaks.Fmax1, totals.Fmax1, separator_);
    p = Number(p, end, text::Peaks.Amax1, totals.Amax1, separator_);
    p = Number(p, end, text::Peaks.Fmax2, totals.Fmax2, separator_);
    p = Number(p, end, text::Peaks.Amax2, totals.Amax2, separator_);
    if (p != end) Fail("is not the Fmax line of a wavspec report");
    if (*variant_ == ReportVariant::Window) {
        FinishRun();
    } else {
        part_ = Part::FooterGap;
    }
}

void ReportParser::DescriptionLine(std::string_view line) {
    std::string& description = current_.HeaderText;
    if (description.empty() && !line.starts_with(text::DescriptionStart)) {
        Fail("is not the first line of the description of a WAV file");
    }
    if (!description.empty()) description += '\n';
    description += line;
}

void ReportParser::FinishRun() {
    Report& report = current_;
    if (lastBin_ > 0) {
        const auto size = static_cast<double>(report.Totals.FFTsize);
        // F is printed with four decimals: the rate is a whole number when the rounding error
        // of F, scaled to the rate, leaves no doubt.
        const double rate = lastFrequency_ * size / lastBin_;
        const double doubt = 0.00005 * size / lastBin_;
        report.Samplerate = !std::isfinite(rate) ? 0 : doubt < 0.25 ? std::round(rate) : rate;
    }
    report.Variant = *variant_;
    ++runs_;
    report.Run = runs_;
    if (run_ <= 0 || runs_ == run_) std::swap(chosen_, current_);
    // The next run starts afresh, in the storage of the one before.
    current_.DataLog.clear();
    current_.Ranges.clear();
    current_.Totals = Summary();
    current_.HeaderText.clear();
    current_.Samplerate = 0;
    lastBin_ = 0;
    lastFrequency_ = 0;
    separator_.Reset();
    part_ = Part::RunStart;
}

void ReportParser::CheckDescription() const {
    std::string_view description = current_.HeaderText;
    // The console's warning, with the line end it ends in, comes after the library's text.
    const std::string warning = "\n" + std::string(text::FileNotPlainWarning[0]) + "\n" +
                                std::string(text::FileNotPlainWarning[1]) + "\n";
    if (description.ends_with(warning)) description.remove_suffix(warning.size());
    const std::size_t lastBreak = description.rfind('\n');
    const std::string_view last =
        lastBreak == std::string_view::npos ? description : description.substr(lastBreak + 1);
    const bool whole =
        last.size() > text::DescriptionEndStart.size() + text::DescriptionEndEnd.size() &&
        last.starts_with(text::DescriptionEndStart) && last.ends_with(text::DescriptionEndEnd);
    if (!whole) {
        throw ReportError(number_, "the report is cut short after line " + std::to_string(number_) +
                                       ", in the description of the WAV file");
    }
}

void ReportParser::AfterWalkLine(std::string_view line) {
    if (line.starts_with(text::SizeLabel)) {
        SizeLine(line);
        return;
    }
    // The trailing range line of a last range that no bin closed.
    const std::size_t ranges = current_.Ranges.size();
    if (line.empty()) Fail("is not a line of a wavspec report");
    WalkLine(line);
    if (current_.Ranges.size() == ranges) Fail("is not a line of a wavspec report");
    part_ = Part::AfterTrailingRange;
}

void ReportParser::FooterLine(std::string_view line) {
    if (part_ == Part::FooterGap) {
        if (!line.empty()) Fail("is not the empty line before \"FILE INFO:\"");
        if (++footerGaps_ == text::FooterGap) part_ = Part::FooterTitle;
        return;
    }
    if (line != text::FooterTitle) Fail("is not the \"FILE INFO:\" line of a wavspec report");
    part_ = Part::Description;
}

void ReportParser::Line(std::string_view line) {
    ++number_;
    lineOffset_ = nextOffset_;
    nextOffset_ += line.size() + 1;
    if (line.size() > MaxLineBytes) Fail("is longer than any line of a wavspec report");
    // A copy made on another system may end its lines with a carriage return as well.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    switch (part_) {
        case Part::RunStart:
            RunStartLine(line);
            return;
        case Part::PaneWarning:
            if (line != text::PaneNotPlainWarning[1]) {
                Fail("is not the second line of the window's warning");
            }
            part_ = Part::RunStart;
            return;
        case Part::Walk:
            if (line.empty()) {
                part_ = Part::AfterWalk;
            } else {
                WalkLine(line);
            }
            return;
        case Part::AfterWalk:
            AfterWalkLine(line);
            return;
        case Part::AfterTrailingRange:
            if (!line.empty()) Fail("is not the empty line before the FFTsize line");
            part_ = Part::Size;
            return;
        case Part::Size:
            SizeLine(line);
            return;
        case Part::SizeGap:
            if (!line.empty()) Fail("is not the empty line after the FFTsize line");
            part_ = Part::Constants;
            return;
        case Part::Constants:
        case Part::Sums:
        case Part::Power:
        case Part::PeaksGap:
            SummaryLine(line);
            return;
        case Part::Peaks:
            PeaksLine(line);
            return;
        case Part::FooterGap:
        case Part::FooterTitle:
            FooterLine(line);
            return;
        case Part::Description:
            DescriptionLine(line);
            return;
    }
}

std::string_view ReportParser::LinesInOrder(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end) {
        const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (found == nullptr) break;
        const char* lineEnd = static_cast<const char*>(found);
        Line(std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
        p = lineEnd + 1;
    }
    return std::string_view(p, static_cast<std::size_t>(end - p));
}

std::size_t ReportParser::Take(WalkPiece& piece) {
    if (piece.Lines == 0 || part_ != Part::Walk || !separator_.Known() ||
        separator_.Text() != piece.Separator.Text()) {
        return 0;
    }
    std::vector<DataLogLine>& lines = current_.DataLog;
    std::vector<RangeLine>& ranges = current_.Ranges;
    if (!piece.DataLog.empty() && !lines.empty() && piece.DataLog.front().Bin <= lines.back().Bin) {
        return 0;
    }
    if (!piece.Ranges.empty() && !ranges.empty() && piece.Ranges.front().Bin <= ranges.back().Bin) {
        return 0;
    }
    MakeRoom(lines, piece.DataLog.size());
    lines.insert(lines.end(), piece.DataLog.begin(), piece.DataLog.end());
    ranges.insert(ranges.end(), piece.Ranges.begin(), piece.Ranges.end());
    number_ += piece.Lines;
    // lineOffset_ serves the hook alone, which a text read in pieces has not.
    nextOffset_ += piece.Bytes;
    lineOffset_ = nextOffset_;
    if (piece.LastBin > lastBin_) {
        lastBin_ = piece.LastBin;
        lastFrequency_ = piece.LastFrequency;
    }
    return piece.Bytes;
}

std::string_view ReportParser::Lines(std::string_view text) {
    if (threads_ < 2 || hook_) return LinesInOrder(text);
    while (text.size() >= SmallestShared) {
        const std::string_view round = text.substr(0, RoundBytes());
        const std::size_t roundEnd = round.rfind('\n');
        // A line longer than a round is no line of a report: the parser says so.
        if (roundEnd == std::string_view::npos) break;
        // Parts of about PartBytes, each ending in a line end.
        std::vector<std::string_view> parts;
        for (std::size_t begin = 0; begin <= roundEnd;) {
            std::size_t cut = round.find('\n', begin + PartBytes);
            if (cut > roundEnd) cut = roundEnd;
            parts.push_back(round.substr(begin, cut + 1 - begin));
            begin = cut + 1;
        }
        pieces_.resize(std::max(pieces_.size(), parts.size()));
        LinesShared(parts);
        text.remove_prefix(roundEnd + 1);
    }
    return LinesInOrder(text);
}

void ReportParser::LinesShared(const std::vector<std::string_view>& parts) {
    // Who has each part: nobody yet, a helper reading it, a helper done with it, the parser.
    enum : int { Free, Reading, Read, Parser };
    std::vector<std::atomic<int>> owners(parts.size());
    // Each helper reads the free parts from the second on; the parser reads the first, and
    // each later one that is still free when it comes to it.
    auto help = [&] {
        for (std::size_t k = 1; k < parts.size(); ++k) {
            int free = Free;
            if (!owners[k].compare_exchange_strong(free, Reading)) continue;
            int outcome = Read;
            try {
                ReadWalkPiece(parts[k], MaxLineBytes, pieces_[k]);
            } catch (const std::bad_alloc&) {
                // The parser reads the part itself, and says so if memory is still short.
                outcome = Parser;
            }
            owners[k].store(outcome);
            owners[k].notify_all();
        }
    };
    std::vector<std::future<void>> helpers;
    for (int t = 1; t < threads_; ++t) {
        try {
            helpers.push_back(std::async(std::launch::async, help));
        } catch (const std::system_error&) {
            // No thread to be had: the parser reads the parts itself.
            break;
        }
    }
    try {
        for (std::size_t k = 0; k < parts.size(); ++k) {
            int free = Free;
            if (k == 0 || owners[k].compare_exchange_strong(free, Parser)) {
                LinesInOrder(parts[k]);
                continue;
            }
            owners[k].wait(Reading);
            const std::size_t taken = owners[k].load() == Read ? Take(pieces_[k]) : 0;
            LinesInOrder(parts[k].substr(taken));
        }
    } catch (...) {
        // The text is wrong or memory short: the helpers stop at the part they are reading.
        for (std::atomic<int>& owner : owners) {
            int free = Free;
            owner.compare_exchange_strong(free, Parser);
        }
        throw;
    }
}

Report ReportParser::Finish(std::string_view rest) {
    if (!rest.empty()) {
        // A report file ends in a line end. The pane's text, copied, may end its last line
        // without one: that line is taken when it ends a run.
        const int64_t lineNumber = number_ + 1;
        bool whole = false;
        if (variant_ != ReportVariant::File && rest.size() <= MaxLineBytes) {
            try {
                Line(rest);
                whole = variant_ == ReportVariant::Window && part_ == Part::RunStart;
            } catch (const ReportError&) {
            }
        }
        if (!whole) {
            throw ReportError(lineNumber,
                              "the report is cut short in line " + std::to_string(lineNumber));
        }
    }
    if (number_ == 0) throw ReportError(0, "the file is empty, not a wavspec report");
    const bool file = variant_ == ReportVariant::File;
    const bool ended = file ? part_ == Part::Description : part_ == Part::RunStart && runs_ > 0;
    if (!ended || !variant_) {
        throw ReportError(number_, "the report is cut short after line " + std::to_string(number_));
    }
    if (file) {
        CheckDescription();
        FinishRun();
    }
    if (run_ > runs_) {
        throw ReportError(
            number_, "the text holds " + RunsText(runs_) + ", not run " + std::to_string(run_));
    }
    chosen_.Runs = runs_;
    return std::move(chosen_);
}

Report ParseReport(std::string_view text, int run) {
    ReportParser parser(run);
    parser.ReserveFor(text.size());
    const std::string_view rest = parser.Lines(text);
    parser.CheckUnfinished(rest.size());
    return parser.Finish(rest);
}

Report ReadReportFrom(int fd, int run) {
    ReportParser parser(run);
    return ReadReportFrom(fd, parser, {});
}

Report ReadReportFrom(int fd, ReportParser& parser, const ReadProgress& progress) {
    struct stat facts {};
    const bool known = ::fstat(fd, &facts) == 0;
    if (known && S_ISDIR(facts.st_mode)) {
        throw std::system_error(EISDIR, std::generic_category(), "cannot read");
    }
    std::size_t bufferBytes = parser.RoundBytes();
    // Only a regular file's size says how much will come; a sparse file's holes would read as
    // zeros, which no report holds, so only the bytes stored count.
    if (known && S_ISREG(facts.st_mode) && facts.st_size > 0) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        const auto stored = static_cast<uint64_t>(facts.st_blocks) * 512;
        const uint64_t bytes = std::min(static_cast<uint64_t>(facts.st_size), stored);
        parser.ReserveFor(bytes);
        // A file that one thread reads needs one part's buffer.
        if (bytes < bufferBytes) bufferBytes = ThreadRoundBytes;
    }
    std::vector<char> buffer(bufferBytes);
    std::size_t kept = 0;  // bytes of an unfinished line at the buffer's start
    uint64_t taken = 0;    // bytes before the unfinished line
    for (bool ended = false; !ended;) {
        if (progress) progress(taken);
        // A pipe gives a few kilobytes a read: the buffer is filled first, so that the threads
        // share whole rounds of a pipe's text as of a file's.
        std::size_t filled = kept;
        while (filled < buffer.size()) {
            const ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
            if (got < 0) {
                if (errno == EINTR) continue;
                throw std::system_error(errno, std::generic_category(), "cannot read");
            }
            if (got == 0) {
                ended = true;
                break;
            }
            filled += static_cast<std::size_t>(got);
        }
        if (filled == kept) break;
        const std::string_view rest = parser.Lines(std::string_view(buffer.data(), filled));
        parser.CheckUnfinished(rest.size());
        taken += filled - rest.size();
        kept = rest.size();
        std::memmove(buffer.data(), rest.data(), kept);
    }
    if (progress) progress(taken);
    return parser.Finish(std::string_view(buffer.data(), kept));
}

Report ReadReport(const std::string& path, int run) {
    if (path == "-") return ReadReportFrom(STDIN_FILENO, run);
    base::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) throw std::system_error(errno, std::generic_category(), "cannot open");
    return ReadReportFrom(file.get(), run);
}

}  // namespace report
