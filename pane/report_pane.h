// The read-only text pane that receives the reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QStringList>

#include "pane/line_store.h"
#include "pane/pane_layout.h"
#include "pane/text_selection.h"

class QMenu;
class QPainter;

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
    const TextSelection& Selection() const { return selection_; }
    TextPoint Cursor() const { return selection_.Cursor(); }
    TextPoint SelectionStart() const { return selection_.Start(); }
    TextPoint SelectionEnd() const { return selection_.End(); }
    bool HasSelection() const { return selection_.HasSelection(); }
    /// Where the lines and columns lie.
    const PaneLayout& Layout() const { return *layout_; }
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
    struct Painting;

    void UpdateMetrics();
    void UpdateScrollBars();
    int VisibleLines() const;
    int64_t FirstVisibleLine() const;
    /// The x of the left edge of point's character in the viewport.
    qreal XOf(TextPoint point) const;
    /// Paints one line in view; returns the width it needs when that may exceed its columns.
    int PaintLine(QPainter& painter, const Painting& painting, int64_t line) const;
    /// Shows a change of the selection: repaint, and the accessibility event.
    void SelectionChanged();
    void SetCursor(TextPoint point, bool extend);
    /// The point that a movement key leads to from the cursor.
    TextPoint Moved(int key, bool wholeText) const;
    /// The point as far below the cursor (above it when lines is negative) as goalX_ says.
    TextPoint LinesAway(int64_t lines) const;
    void DragTo(QPoint position);
    void NotifySelection();

    LineStore store_;
    TextSelection selection_{store_};
    std::optional<PaneLayout> layout_;
    /// Where up and down movements aim, so that crossing a short line keeps the column; below
    /// zero when the cursor's own place is the aim.
    qreal goalX_ = -1;
    bool dragging_ = false;
    QPoint dragPosition_;
    QBasicTimer dragScroll_;
};
