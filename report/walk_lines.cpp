#include "report/walk_lines.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace report {

namespace {

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::optional<PrintedBin> SplitDataLogLine(std::string_view line) {
    namespace text = report_text;
    static constexpr std::string_view Keys[] = {text::DataLog.F.Label,   text::DataLog.A1.Label,
                                                text::DataLog.A2.Label,  text::DataLog.Fi1.Label,
                                                text::DataLog.Fi2.Label, text::DataLog.DFi.Label};
    std::size_t places[std::size(Keys)];
    std::size_t from = 0;
    for (std::size_t k = 0; k < std::size(Keys); ++k) {
        places[k] = line.find(Keys[k], from);
        if (places[k] == std::string_view::npos) return std::nullopt;
        from = places[k] + Keys[k].size();
    }
    auto field = [&](std::size_t k) {
        const std::size_t begin = places[k] + Keys[k].size();
        const std::size_t end = k + 1 < std::size(Keys) ? places[k + 1] : line.size();
        return Trimmed(line.substr(begin, end - begin));
    };
    return PrintedBin{Trimmed(line.substr(0, places[0])),
                      field(0),
                      field(1),
                      field(2),
                      field(3),
                      field(4),
                      field(5)};
}

void ReadWalkPiece(std::string_view text, std::size_t maxLineBytes, WalkPiece& piece) {
    piece.DataLog.clear();
    piece.Ranges.clear();
    piece.Separator.Reset();
    piece.Lines = 0;
    piece.Bytes = 0;
    piece.LastBin = 0;
    piece.LastFrequency = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    WalkFields line;
    while (p != end) {
        const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (found == nullptr) return;
        const char* lineEnd = static_cast<const char*>(found);
        std::string_view content(p, static_cast<std::size_t>(lineEnd - p));
        if (content.size() > maxLineBytes) return;
        if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
        if (content.empty() || !ReadWalkLine(content, piece.Separator, line)) return;
        if (line.IsDataLog) {
            if (!piece.DataLog.empty() && line.Bin <= piece.DataLog.back().Bin) return;
            piece.DataLog.push_back(line.Entry);
        } else {
            if (!piece.Ranges.empty() && line.Bin <= piece.Ranges.back().Bin) return;
            piece.Ranges.push_back(line.Range);
        }
        if (line.Bin > piece.LastBin && std::isfinite(line.Frequency)) {
            piece.LastBin = line.Bin;
            piece.LastFrequency = line.Frequency;
        }
        ++piece.Lines;
        piece.Bytes = static_cast<std::size_t>(lineEnd + 1 - text.data());
        p = lineEnd + 1;
    }
}

}  // namespace report
