// The read-only text pane that receives the reports.
#pragma once

#include <cstdint>
#include <string_view>

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QStringList>

#include "window/line_store.h"

class QMenu;

/// A read-only pane of whole lines that only grows, for reports of any size: the lines are kept
/// as UTF-8 in a LineStore and only the lines in view are painted. Lines are appended to a
/// pending batch that PublishPending shows at once, after which the newest line is in view. The
/// user selects with the mouse and the keyboard and copies the selection; there is no visible
/// text cursor. The font should be fixed-pitch: the width of the text is the longest line's
/// length in characters, never measured line by line.
class ReportPane : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit ReportPane(QWidget* parent = nullptr);

    /// Appends one line (without line end) to the pending batch; it is not shown yet.
    void AppendPending(std::string_view line);
    /// Shows the pending lines after the existing ones and scrolls to the newest line.
    void PublishPending();

    /// The shown lines.
    const LineStore& Store() const { return store_; }
    /// The shown lines as text, oldest first; for small panes (tests).
    QStringList Lines() const;

    /// The selection runs between the anchor and the cursor, whichever comes first.
    TextPoint Anchor() const { return anchor_; }
    TextPoint Cursor() const { return cursor_; }
    TextPoint SelectionStart() const { return std::min(anchor_, cursor_); }
    TextPoint SelectionEnd() const { return std::max(anchor_, cursor_); }
    bool HasSelection() const { return anchor_ != cursor_; }
    /// Selects from anchor to cursor, both clamped to the text, and shows the cursor.
    void Select(TextPoint anchor, TextPoint cursor);
    void SelectAll();
    /// The selected text, lines joined by line ends.
    QString SelectedText() const;
    /// Puts the selected text on the clipboard; nothing without a selection.
    void Copy() const;

    /// The width in pixels that the longest line needs, margins included.
    int ContentWidth() const;
    /// The place in the text nearest to a point of the viewport.
    TextPoint PointAt(QPoint position) const;
    /// The rectangle in the viewport of the character at point (one column wide at a line end).
    QRect PointRect(TextPoint point) const;
    /// Scrolls as little as needed to bring point into view.
    void ScrollTo(TextPoint point);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    void UpdateMetrics();
    void UpdateScrollBars();
    int VisibleLines() const;
    int64_t FirstVisibleLine() const;
    /// The x of the left edge of point's character in the viewport.
    qreal XOf(TextPoint point) const;
    TextPoint Clamped(TextPoint point) const;
    void SetCursor(TextPoint point, bool extend);
    /// The point that a movement key leads to from the cursor.
    TextPoint Moved(int key, bool wholeText) const;
    void SelectWordAt(TextPoint point);
    void DragTo(QPoint position);
    void NotifySelection();

    LineStore store_;
    TextPoint anchor_;
    TextPoint cursor_;
    qreal charWidth_ = 1;
    int lineHeight_ = 1;
    int ascent_ = 0;
    /// Extra width found on painting a line of characters wider than the font's digits.
    int measuredWidth_ = 0;
    /// Where up and down movements aim, so that crossing a short line keeps the column; below
    /// zero when the cursor's own place is the aim.
    qreal goalX_ = -1;
    bool dragging_ = false;
    QPoint dragPosition_;
    QBasicTimer dragScroll_;
};
