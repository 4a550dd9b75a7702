// The geometry of the report pane: where lines and columns lie for a font, apart from any
// widget, so that it can be worked out and tested without a screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <QFont>
#include <QFontMetricsF>
#include <QString>

/// The columns of a line of single-width characters that a view shows.
struct ColumnSpan {
    std::size_t First = 0;
    std::size_t Count = 0;
};

/// Lines of one fixed-pitch font, one below the other, with a margin around the text. x is
/// measured from the text's left edge, before the margin and the scrolling, unless a function
/// says otherwise; rows are counted from the view's first line.
class PaneLayout {
  public:
    /// Space between the pane's edges and the text, as the standard text controls keep.
    static constexpr int Margin = 4;

    explicit PaneLayout(const QFont& font);

    qreal CharWidth() const { return charWidth_; }
    int LineHeight() const { return lineHeight_; }
    int Ascent() const { return ascent_; }
    const QFontMetricsF& Metrics() const { return metrics_; }

    /// The x of the left edge of the character at byte of line.
    qreal XOf(std::string_view line, int64_t byte) const;
    /// The byte of line whose character boundary lies nearest to x.
    int64_t ByteAt(std::string_view line, qreal x) const;
    /// The row that y of the view lies in; negative above the view.
    int64_t RowAt(int y) const;
    /// Whole lines that a view of height pixels shows, at least one.
    int VisibleLines(int height) const;
    /// The width in pixels that lines of longest code points need, margins and the column of
    /// the line end included, or the widest that painting has measured.
    int ContentWidth(int64_t longest) const;
    /// Keeps width as the content's width when painting found a line that wide; true when
    /// that widens the content.
    bool Widen(int width, int64_t longest);
    /// The width that painting line takes, margins and the line end's column included; for
    /// lines of characters that may be wider than the font's digits.
    int PaintedWidth(const QString& line) const;
    /// The columns of a single-width line in a view scrolled left pixels and width wide, with
    /// a column to spare on either side.
    ColumnSpan ShownColumns(int left, int width) const;

  private:
    QFontMetricsF metrics_;
    qreal charWidth_;
    int lineHeight_;
    int ascent_;
    /// Extra width found on painting a line of characters wider than the font's digits.
    int measuredWidth_ = 0;
};

/// line as text for the toolkit.
QString FromUtf8(std::string_view line);
