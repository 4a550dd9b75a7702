#include "pane/pane_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QFontMetrics>

#include "pane/line_store.h"

namespace {

/// Bytes of UTF-8 that the first units UTF-16 units of text take.
int64_t Utf8Length(const QString& text, qsizetype units) {
    return QStringView(text).left(units).toUtf8().size();
}

}  // namespace

QString FromUtf8(std::string_view line) {
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

PaneLayout::PaneLayout(const QFont& font)
    : metrics_(font), charWidth_(std::max<qreal>(1, metrics_.horizontalAdvance(u'0'))) {
    const QFontMetrics whole(font);
    lineHeight_ = std::max(1, whole.lineSpacing());
    ascent_ = whole.ascent();
}

qreal PaneLayout::XOf(std::string_view line, int64_t byte) const {
    const auto at =
        static_cast<std::size_t>(std::clamp<int64_t>(byte, 0, static_cast<int64_t>(line.size())));
    if (IsAscii(line)) return static_cast<qreal>(at) * charWidth_;
    return metrics_.horizontalAdvance(FromUtf8(line.substr(0, at)));
}

int64_t PaneLayout::ByteAt(std::string_view line, qreal x) const {
    if (IsAscii(line)) {
        const auto column = static_cast<int64_t>(std::lround(std::max<qreal>(0, x) / charWidth_));
        return std::min(column, static_cast<int64_t>(line.size()));
    }
    // Characters of other widths: walk them, and stop at the one whose middle lies beyond x.
    const QString characters = FromUtf8(line);
    qreal left = 0;
    qsizetype at = 0;
    while (at < characters.size()) {
        const qsizetype width = characters[at].isHighSurrogate() ? 2 : 1;
        const qreal advance = metrics_.horizontalAdvance(characters.mid(at, width));
        if (left + advance / 2 > x) break;
        left += advance;
        at += width;
    }
    return Utf8Length(characters, at);
}

int64_t PaneLayout::RowAt(int y) const {
    return y >= 0 ? y / lineHeight_ : -((-int64_t{y} + lineHeight_ - 1) / lineHeight_);
}

int PaneLayout::VisibleLines(int height) const { return std::max(1, height / lineHeight_); }

int PaneLayout::ContentWidth(int64_t longest) const {
    // One column more than the longest line: the line end, which a selection shows.
    const double width = 2 * Margin + static_cast<double>(longest + 1) * charWidth_;
    return std::max(measuredWidth_, static_cast<int>(std::min<double>(std::ceil(width), INT_MAX)));
}

bool PaneLayout::Widen(int width, int64_t longest) {
    if (width <= ContentWidth(longest)) return false;
    measuredWidth_ = width;
    return true;
}

int PaneLayout::PaintedWidth(const QString& line) const {
    return static_cast<int>(std::ceil(metrics_.horizontalAdvance(line) + charWidth_)) + 2 * Margin;
}

ColumnSpan PaneLayout::ShownColumns(int left, int width) const {
    const auto first =
        static_cast<std::size_t>(std::max<qreal>(0, std::floor((left - Margin) / charWidth_)));
    return {first, static_cast<std::size_t>(std::ceil(width / charWidth_)) + 2};
}
