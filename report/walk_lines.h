// The lines of a report's walk (data-log lines and range lines) read into their numbers, and a
// run of them read apart from the rest of the report: a thread reads a piece of a long walk
// while the parser reads the text before it, and the parser takes the piece when it finds that
// the piece starts where its own walk goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_text.h"
#include "report/fixed_scan.h"
#include "report/report.h"

namespace report {

/// The field's label, then its number; nullptr when either is not there. p may be nullptr.
/// Forced inline, so that the label's length is a constant at every call of the data-log line.
[[gnu::always_inline]] inline const char* Number(const char* p, const char* end,
                                                 const report_text::Field& field, double& value,
                                                 scan::DecimalSeparator& separator) {
    if (p) p = scan::Literal(p, end, field.Label);
    if (p) p = scan::Fixed(p, end, value, separator);
    return p;
}

/// The numbers of one line of the walk.
struct WalkFields {
    bool IsDataLog = false;
    int32_t Bin = 0;
    double Frequency = 0;
    /// The data-log line's numbers, when IsDataLog.
    DataLogLine Entry;
    /// The range line's numbers, when not.
    RangeLine Range;
};

/// Reads line (without its line end) as a line of the walk; false when it is neither a
/// data-log line nor a range line.
[[gnu::always_inline]] inline bool ReadWalkLine(std::string_view line,
                                                scan::DecimalSeparator& separator,
                                                WalkFields& out) {
    namespace text = report_text;
    const char* end = line.data() + line.size();
    const char* p = scan::PositiveInteger(line.data(), end, out.Bin);
    p = Number(p, end, text::DataLog.F, out.Frequency, separator);
    if (p == nullptr) return false;
    if (const char* q = scan::Literal(p, end, text::DataLog.A1.Label)) {
        out.IsDataLog = true;
        DataLogLine& entry = out.Entry;
        entry.Bin = out.Bin;
        q = scan::Fixed(q, end, entry.Amplitude1, separator);
        q = Number(q, end, text::DataLog.A2, entry.Amplitude2, separator);
        q = Number(q, end, text::DataLog.Fi1, entry.Phase1, separator);
        q = Number(q, end, text::DataLog.Fi2, entry.Phase2, separator);
        q = Number(q, end, text::DataLog.DFi, entry.PhaseDifference, separator);
        return q == end;
    }
    out.IsDataLog = false;
    RangeLine& range = out.Range;
    range = {out.Bin, out.Frequency, 0, 0};
    double total = 0;
    const char* r = Number(p, end, text::Range.Sum1, range.Sum1, separator);
    r = Number(r, end, text::Range.Sum2, range.Sum2, separator);
    r = Number(r, end, text::Range.Sum, total, separator);
    return r == end;
}

/// Whether a line of the walk is a data-log line rather than a range line: only the data log
/// prints amplitudes.
inline bool IsDataLogLine(std::string_view line) {
    return line.find(report_text::DataLog.A1.Label) != std::string_view::npos;
}

/// What a data-log line prints, field by field, as it prints it (blanks around removed).
struct PrintedBin {
    std::string Bin, Frequency, Amplitude1, Amplitude2, Phase1, Phase2, PhaseDifference;
};

/// The printed fields of a data-log line, found by the labels that ReadWalkLine reads; none
/// when line is not one.
std::optional<PrintedBin> SplitDataLogLine(std::string_view line);

/// Walk lines read from a piece of text on their own, up to the first line that is not one.
struct WalkPiece {
    std::vector<DataLogLine> DataLog;
    std::vector<RangeLine> Ranges;
    /// Learnt from the piece's first line.
    scan::DecimalSeparator Separator;
    /// The lines taken, and their bytes with their line ends.
    int64_t Lines = 0;
    std::size_t Bytes = 0;
    /// The highest bin of a line with a finite F, and that F (of its first line); 0 and 0 when
    /// there is none.
    int32_t LastBin = 0;
    double LastFrequency = 0;
};

/// Reads the walk lines at the start of text (whole lines, each with its line end) into piece,
/// afresh: every line up to the first that is empty, longer than maxLineBytes, no walk line or
/// out of order; the parser reads that one itself and says what is wrong with it.
void ReadWalkPiece(std::string_view text, std::size_t maxLineBytes, WalkPiece& piece);

}  // namespace report
