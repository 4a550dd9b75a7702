// The text of the report pane: lines of UTF-8 kept in large chunks with an index of line starts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// A place in the text: a line and a byte offset into that line's UTF-8.
struct TextPoint {
    int64_t Line = 0;
    int64_t Byte = 0;

    friend auto operator<=>(const TextPoint&, const TextPoint&) = default;
};

/// Lines that are only ever appended. Appended lines wait in a pending region until Publish
/// makes them part of the text, so that a batch of lines appears at once. Each line is stored
/// with its line end ('\n') after it, so that a run of lines is one run of bytes; a line never
/// spans two chunks.
class LineStore {
  public:
    LineStore();
    ~LineStore();
    LineStore(const LineStore&) = delete;
    LineStore& operator=(const LineStore&) = delete;

    /// Appends one line (without line end) to the pending region.
    void Append(std::string_view line);
    /// Makes the pending lines part of the text; returns how many there were.
    int64_t Publish();

    /// Published lines.
    int64_t LineCount() const { return publishedLines_; }
    /// Lines appended but not yet published.
    int64_t PendingCount() const { return lineCount_ - publishedLines_; }
    /// One published line, without its line end; valid until the store is destroyed.
    std::string_view Line(int64_t line) const;
    /// The most code points in one published line; the pane's width follows from it.
    int64_t LongestLine() const { return publishedLongest_; }
    /// Bytes of the published text, one line end after each line included.
    int64_t ByteCount() const { return publishedBytes_; }

    /// The published text from..to (to excluded), line ends between lines; from and to are
    /// clamped to the text.
    std::string Text(TextPoint from, TextPoint to) const;
    /// Bytes of Text(from, to), and the same bytes written to out, which holds that many.
    std::size_t TextSize(TextPoint from, TextPoint to) const;
    void CopyText(TextPoint from, TextPoint to, char* out) const;
    /// The UTF-16 length of the published text with a line end between lines (none after the
    /// last), which is what the accessibility interface counts in.
    int64_t Utf16Count() const;
    /// The point at UTF-16 offset of the text that Utf16Count counts, and back.
    TextPoint PointAtUtf16(int64_t offset) const;
    int64_t Utf16At(TextPoint point) const;

  private:
    struct Chunk;
    const Chunk& ChunkOf(int64_t line) const;
    Chunk& ChunkFor(std::size_t bytes);
    TextPoint Clamped(TextPoint point) const;
    /// Calls write with each run of bytes of Text(from, to), in order.
    template <class Write>
    void ForEachRun(TextPoint from, TextPoint to, Write&& write) const;

    std::vector<std::unique_ptr<Chunk>> chunks_;
    int64_t lineCount_ = 0;
    int64_t longest_ = 0;
    int64_t bytes_ = 0;
    int64_t publishedLines_ = 0;
    int64_t publishedLongest_ = 0;
    int64_t publishedBytes_ = 0;
};

/// True when text holds only ASCII, whose characters are one byte and one column each.
bool IsAscii(std::string_view text);
/// Code points in UTF-8 text (bytes that do not continue a sequence).
int64_t CodePointCount(std::string_view text);
/// UTF-16 units of UTF-8 text: one per code point, two for those above U+FFFF.
int64_t Utf16Count(std::string_view text);
