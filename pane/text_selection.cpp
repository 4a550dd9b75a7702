#include "pane/text_selection.h"

#include <algorithm>
#include <cstdint>

#include <QString>
#include <QTextBoundaryFinder>

namespace {

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

/// Bytes of UTF-8 that the first units UTF-16 units of text take.
int64_t Utf8Length(const QString& text, qsizetype units) {
    return QStringView(text).left(units).toUtf8().size();
}

}  // namespace

TextPoint TextSelection::Clamped(TextPoint point) const {
    const int64_t count = store_.LineCount();
    if (count == 0 || point.Line < 0) return {};
    if (point.Line >= count)
        return {count - 1, static_cast<int64_t>(store_.Line(count - 1).size())};
    const auto length = static_cast<int64_t>(store_.Line(point.Line).size());
    return {point.Line, std::clamp<int64_t>(point.Byte, 0, length)};
}

void TextSelection::Select(TextPoint anchor, TextPoint cursor) {
    anchor_ = Clamped(anchor);
    cursor_ = Clamped(cursor);
}

void TextSelection::MoveCursor(TextPoint point, bool extend) {
    cursor_ = Clamped(point);
    if (!extend) anchor_ = cursor_;
}

bool TextSelection::SelectAll() {
    if (store_.LineCount() == 0) return false;
    anchor_ = {};
    cursor_ = Clamped({store_.LineCount(), 0});
    return true;
}

bool TextSelection::SelectWordAt(TextPoint point) {
    if (store_.LineCount() == 0) return false;
    point = Clamped(point);
    const std::string_view bytes = store_.Line(point.Line);
    const QString line = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (line.isEmpty()) {
        Select(point, point);
        return true;
    }
    qsizetype at = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(point.Byte)).size();
    at = std::min(at, line.size() - 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line);
    finder.setPosition(at);
    const qsizetype start = finder.isAtBoundary() ? at : finder.toPreviousBoundary();
    finder.setPosition(at);
    qsizetype end = finder.toNextBoundary();
    if (end < 0) end = line.size();
    Select({point.Line, Utf8Length(line, start)}, {point.Line, Utf8Length(line, end)});
    return true;
}

TextPoint TextSelection::Stepped(TextStep step) const {
    const int64_t count = store_.LineCount();
    if (count == 0) return {};
    const TextPoint at = cursor_;
    const std::string_view line = store_.Line(at.Line);
    const auto length = static_cast<int64_t>(line.size());
    const auto startsCharacter = [&line, length](int64_t byte) {
        return byte <= 0 || byte >= length || !IsContinuation(line[static_cast<std::size_t>(byte)]);
    };
    switch (step) {
        case TextStep::CharacterBack:
            if (at.Byte == 0) return at.Line == 0 ? at : Clamped({at.Line - 1, INT64_MAX});
            for (int64_t byte = at.Byte - 1;; --byte)
                if (startsCharacter(byte)) return {at.Line, byte};
        case TextStep::CharacterOn:
            if (at.Byte >= length) return at.Line + 1 < count ? TextPoint{at.Line + 1, 0} : at;
            for (int64_t byte = at.Byte + 1;; ++byte)
                if (startsCharacter(byte)) return {at.Line, byte};
        case TextStep::LineStart:
            return {at.Line, 0};
        case TextStep::LineEnd:
            return {at.Line, length};
        case TextStep::TextStart:
            return {};
        case TextStep::TextEnd:
            return Clamped({count, 0});
    }
    return at;
}
