#include "report/walk_lines.h"

#include <cmath>
#include <cstring>

namespace report {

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
