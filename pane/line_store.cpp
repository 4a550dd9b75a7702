#include "pane/line_store.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/zeroed_array.h"

namespace {

/// Bytes of one chunk: large enough that the chunks' own bookkeeping does not count, small
/// enough that the unused tail of the last one does not either; whole huge pages.
constexpr std::size_t ChunkBytes = std::size_t{4} << 20;

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

/// The byte offset in line of the UTF-16 offset units, at most the line's length.
int64_t ByteAtUtf16(std::string_view line, int64_t units) {
    std::size_t i = 0;
    while (i < line.size() && units > 0) {
        const auto lead = static_cast<unsigned char>(line[i]);
        units -= lead >= 0xF0 ? 2 : 1;
        ++i;
        while (i < line.size() && IsContinuation(line[i])) ++i;
    }
    return static_cast<int64_t>(i);
}

}  // namespace

bool IsAscii(std::string_view text) {
    // Eight bytes at a time: every line of a report passes here.
    constexpr uint64_t HighBits = 0x8080808080808080;
    uint64_t any = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        any |= word;
    }
    for (; at < text.size(); ++at) any |= static_cast<unsigned char>(text[at]);
    return (any & HighBits) == 0;
}

int64_t CodePointCount(std::string_view text) {
    int64_t count = 0;
    for (char byte : text) count += IsContinuation(byte) ? 0 : 1;
    return count;
}

int64_t Utf16Count(std::string_view text) {
    int64_t count = 0;
    for (char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        count += (value & 0xC0) == 0x80 ? 0 : value >= 0xF0 ? 2 : 1;
    }
    return count;
}

struct LineStore::Chunk {
    /// A mapping of its own, advised for huge pages: filling a chunk costs two page faults
    /// instead of a thousand.
    base::ZeroedArray<char> Data;
    std::size_t Capacity = 0;
    std::size_t Used = 0;
    int64_t FirstLine = 0;
    /// Offset of each line's first byte.
    std::vector<uint32_t> Starts;
    bool Ascii = true;

    int64_t LastLine() const { return FirstLine + static_cast<int64_t>(Starts.size()); }
    std::size_t Start(int64_t line) const {
        return Starts[static_cast<std::size_t>(line - FirstLine)];
    }
    /// Where line ends: the offset of its line end.
    std::size_t End(int64_t line) const {
        const auto index = static_cast<std::size_t>(line - FirstLine);
        return (index + 1 < Starts.size() ? Starts[index + 1] : Used) - 1;
    }
    std::string_view Bytes(std::size_t from, std::size_t to) const {
        return {Data.get() + from, to - from};
    }
    int64_t Utf16Of(std::size_t from, std::size_t to) const {
        return Ascii ? static_cast<int64_t>(to - from) : ::Utf16Count(Bytes(from, to));
    }
};

LineStore::LineStore() = default;
LineStore::~LineStore() = default;

LineStore::Chunk& LineStore::ChunkFor(std::size_t bytes) {
    if (chunks_.empty() || chunks_.back()->Capacity - chunks_.back()->Used < bytes) {
        auto chunk = std::make_unique<Chunk>();
        chunk->Capacity = std::max(ChunkBytes, bytes);
        chunk->Data = base::MakeZeroed<char>(chunk->Capacity);
        if (!chunk->Data) throw std::bad_alloc();
        chunk->FirstLine = lineCount_;
        chunks_.push_back(std::move(chunk));
    }
    return *chunks_.back();
}

void LineStore::Append(std::string_view line) {
    Chunk& chunk = ChunkFor(line.size() + 1);
    chunk.Starts.push_back(static_cast<uint32_t>(chunk.Used));
    char* to = chunk.Data.get() + chunk.Used;
    if (!line.empty()) std::memcpy(to, line.data(), line.size());
    to[line.size()] = '\n';
    chunk.Used += line.size() + 1;
    ++lineCount_;
    bytes_ += static_cast<int64_t>(line.size() + 1);
    const bool ascii = IsAscii(line);
    chunk.Ascii = chunk.Ascii && ascii;
    // A line of n bytes holds at most n code points, so only a longer one needs counting.
    if (static_cast<int64_t>(line.size()) > longest_)
        longest_ =
            std::max(longest_, ascii ? static_cast<int64_t>(line.size()) : CodePointCount(line));
}

int64_t LineStore::Publish() {
    const int64_t published = lineCount_ - publishedLines_;
    publishedLines_ = lineCount_;
    publishedLongest_ = longest_;
    publishedBytes_ = bytes_;
    return published;
}

const LineStore::Chunk& LineStore::ChunkOf(int64_t line) const {
    const auto found =
        std::upper_bound(chunks_.begin(), chunks_.end(), line,
                         [](int64_t value, const auto& chunk) { return value < chunk->FirstLine; });
    return **(found - 1);
}

std::string_view LineStore::Line(int64_t line) const {
    const Chunk& chunk = ChunkOf(line);
    return chunk.Bytes(chunk.Start(line), chunk.End(line));
}

TextPoint LineStore::Clamped(TextPoint point) const {
    if (publishedLines_ == 0 || point.Line < 0) return {};
    if (point.Line >= publishedLines_)
        return {publishedLines_ - 1, static_cast<int64_t>(Line(publishedLines_ - 1).size())};
    const auto length = static_cast<int64_t>(Line(point.Line).size());
    return {point.Line, std::clamp<int64_t>(point.Byte, 0, length)};
}

template <class Write>
void LineStore::ForEachRun(TextPoint from, TextPoint to, Write&& write) const {
    from = Clamped(from);
    to = Clamped(to);
    if (!(from < to)) return;
    const std::string_view first = Line(from.Line);
    if (from.Line == to.Line) {
        write(first.substr(static_cast<std::size_t>(from.Byte),
                           static_cast<std::size_t>(to.Byte - from.Byte)));
        return;
    }
    // The first line's tail and its line end, then whole lines straight from the chunks, each
    // with its line end, then the head of the last line.
    write(first.substr(static_cast<std::size_t>(from.Byte)));
    write(std::string_view("\n"));
    const auto firstChunk =
        std::upper_bound(chunks_.begin(), chunks_.end(), from.Line + 1,
                         [](int64_t value, const auto& chunk) { return value < chunk->FirstLine; });
    for (auto chunk = firstChunk - 1; chunk != chunks_.end() && (*chunk)->FirstLine < to.Line;
         ++chunk) {
        const int64_t begin = std::max((*chunk)->FirstLine, from.Line + 1);
        const int64_t end = std::min((*chunk)->LastLine(), to.Line);
        if (begin < end) write((*chunk)->Bytes((*chunk)->Start(begin), (*chunk)->End(end - 1) + 1));
    }
    write(Line(to.Line).substr(0, static_cast<std::size_t>(to.Byte)));
}

std::size_t LineStore::TextSize(TextPoint from, TextPoint to) const {
    std::size_t size = 0;
    ForEachRun(from, to, [&size](std::string_view run) { size += run.size(); });
    return size;
}

void LineStore::CopyText(TextPoint from, TextPoint to, char* out) const {
    ForEachRun(from, to, [&out](std::string_view run) {
        if (!run.empty()) std::memcpy(out, run.data(), run.size());
        out += run.size();
    });
}

std::string LineStore::Text(TextPoint from, TextPoint to) const {
    std::string text(TextSize(from, to), '\0');
    CopyText(from, to, text.data());
    return text;
}

int64_t LineStore::Utf16Count() const {
    if (publishedLines_ == 0) return 0;
    int64_t count = 0;
    for (const auto& chunk : chunks_) {
        if (chunk->FirstLine >= publishedLines_) break;
        const int64_t last = std::min(chunk->LastLine(), publishedLines_) - 1;
        count += chunk->Utf16Of(0, chunk->End(last) + 1);
    }
    return count - 1;  // no line end after the last line
}

TextPoint LineStore::PointAtUtf16(int64_t offset) const {
    if (publishedLines_ == 0 || offset <= 0) return {};
    for (const auto& chunk : chunks_) {
        if (chunk->FirstLine >= publishedLines_) break;
        const int64_t last = std::min(chunk->LastLine(), publishedLines_) - 1;
        const int64_t units = chunk->Utf16Of(0, chunk->End(last) + 1);
        if (offset >= units && last + 1 < publishedLines_) {
            offset -= units;
            continue;
        }
        if (chunk->Ascii) {
            const auto at = static_cast<std::size_t>(offset);
            const auto line =
                std::upper_bound(chunk->Starts.begin(),
                                 chunk->Starts.begin() + (last + 1 - chunk->FirstLine), at) -
                chunk->Starts.begin() - 1 + chunk->FirstLine;
            const auto byte = std::min(at, chunk->End(line)) - chunk->Start(line);
            return {line, static_cast<int64_t>(byte)};
        }
        for (int64_t line = chunk->FirstLine; line <= last; ++line) {
            const std::string_view text = chunk->Bytes(chunk->Start(line), chunk->End(line));
            const int64_t length = ::Utf16Count(text);
            if (offset <= length || line == last) return {line, ByteAtUtf16(text, offset)};
            offset -= length + 1;
        }
    }
    const int64_t lastLine = publishedLines_ - 1;
    return {lastLine, static_cast<int64_t>(Line(lastLine).size())};
}

int64_t LineStore::Utf16At(TextPoint point) const {
    if (publishedLines_ == 0 || point.Line < 0) return 0;
    if (point.Line >= publishedLines_) return Utf16Count();
    int64_t offset = 0;
    for (const auto& chunk : chunks_) {
        if (chunk->LastLine() <= point.Line) {
            offset += chunk->Utf16Of(0, chunk->Used);
            continue;
        }
        const std::size_t start = chunk->Start(point.Line);
        const std::size_t byte =
            std::min(start + static_cast<std::size_t>(std::max<int64_t>(point.Byte, 0)),
                     chunk->End(point.Line));
        return offset + chunk->Utf16Of(0, byte);
    }
    return offset;
}
