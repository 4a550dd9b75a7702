#include "pane/report_pane.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "pane/report_pane_accessible.h"

namespace {

constexpr int Margin = PaneLayout::Margin;
/// The most text that an accessibility event announces as inserted.
constexpr int64_t MaxAnnouncedBytes = int64_t{4} << 20;
/// Interval of the scrolling while a drag is held outside the pane.
constexpr int DragScrollMs = 50;

}  // namespace

ReportPane::ReportPane(QWidget* parent) : QAbstractScrollArea(parent) {
    InstallReportPaneAccessibility();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    UpdateMetrics();
}

void ReportPane::AppendPending(std::string_view line) { store_.Append(line); }

void ReportPane::PublishPending() {
    const int64_t firstNew = store_.LineCount();
    const int64_t bytesBefore = store_.ByteCount();
    if (store_.Publish() == 0) return;
    UpdateScrollBars();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
    if (!QAccessible::isActive()) return;
    if (store_.ByteCount() - bytesBefore > MaxAnnouncedBytes) {
        // Too much to hand over in one event: readers ask the text interface for what they need.
        QAccessibleEvent event(this, QAccessible::VisibleDataChanged);
        QAccessible::updateAccessibility(&event);
        return;
    }
    // The inserted text follows a line end when there were lines before.
    const int64_t offset = firstNew == 0 ? 0 : store_.Utf16At({firstNew, 0}) - 1;
    QString inserted = FromUtf8(store_.Text({firstNew, 0}, {store_.LineCount(), 0}));
    if (firstNew > 0) inserted.prepend(u'\n');
    QAccessibleTextInsertEvent event(this, static_cast<int>(std::min<int64_t>(offset, INT_MAX)),
                                     inserted);
    QAccessible::updateAccessibility(&event);
}

QStringList ReportPane::Lines() const {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(store_.LineCount()));
    for (int64_t line = 0; line < store_.LineCount(); ++line)
        lines.append(FromUtf8(store_.Line(line)));
    return lines;
}

void ReportPane::SelectionChanged() {
    viewport()->update();
    NotifySelection();
}

void ReportPane::Select(TextPoint anchor, TextPoint cursor) {
    selection_.Select(anchor, cursor);
    ScrollTo(selection_.Cursor());
    SelectionChanged();
}

void ReportPane::SelectAll() {
    if (selection_.SelectAll()) SelectionChanged();
}

QString ReportPane::SelectedText() const { return FromUtf8(selection_.Text()); }

void ReportPane::Copy() const {
    if (!HasSelection()) return;
    // The text goes to the clipboard as UTF-8, as it is kept, so that a large selection is held
    // once more and not twice more.
    QByteArray bytes(static_cast<qsizetype>(store_.TextSize(SelectionStart(), SelectionEnd())),
                     Qt::Uninitialized);
    store_.CopyText(SelectionStart(), SelectionEnd(), bytes.data());
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), bytes);
    QApplication::clipboard()->setMimeData(data);
}

void ReportPane::UpdateMetrics() {
    layout_.emplace(font());
    UpdateScrollBars();
    viewport()->update();
}

int ReportPane::ContentWidth() const { return layout_->ContentWidth(store_.LongestLine()); }

int ReportPane::VisibleLines() const { return layout_->VisibleLines(viewport()->height()); }

int64_t ReportPane::FirstVisibleLine() const { return verticalScrollBar()->value(); }

void ReportPane::UpdateScrollBars() {
    const int visible = VisibleLines();
    const int64_t count = store_.LineCount();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(std::clamp<int64_t>(count - visible, 0, INT_MAX)));
    vertical->setPageStep(visible);
    vertical->setSingleStep(1);
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    horizontal->setRange(0, std::max(0, ContentWidth() - width));
    horizontal->setPageStep(std::max(1, width));
    horizontal->setSingleStep(static_cast<int>(std::ceil(layout_->CharWidth())));
}

qreal ReportPane::XOf(TextPoint point) const {
    const qreal x = Margin - horizontalScrollBar()->value();
    if (store_.LineCount() == 0) return x;
    return x + layout_->XOf(store_.Line(point.Line), point.Byte);
}

TextPoint ReportPane::PointAt(QPoint position) const {
    const int64_t count = store_.LineCount();
    if (count == 0) return {};
    const int64_t line =
        std::clamp<int64_t>(FirstVisibleLine() + layout_->RowAt(position.y()), 0, count - 1);
    const qreal x = position.x() + horizontalScrollBar()->value() - Margin;
    return {line, layout_->ByteAt(store_.Line(line), x)};
}

QRect ReportPane::PointRect(TextPoint point) const {
    const qreal left = XOf(point);
    const int height = layout_->LineHeight();
    const int top = static_cast<int>(point.Line - FirstVisibleLine()) * height;
    return QRect(static_cast<int>(std::floor(left)), top,
                 static_cast<int>(std::ceil(layout_->CharWidth())), height);
}

void ReportPane::ScrollTo(TextPoint point) {
    if (store_.LineCount() == 0) return;
    QScrollBar* vertical = verticalScrollBar();
    const int64_t first = FirstVisibleLine();
    if (point.Line < first) vertical->setValue(static_cast<int>(point.Line));
    if (point.Line >= first + VisibleLines())
        vertical->setValue(static_cast<int>(point.Line - VisibleLines() + 1));
    QScrollBar* horizontal = horizontalScrollBar();
    const qreal left = XOf(point);
    const int width = viewport()->width();
    if (left < Margin)
        horizontal->setValue(horizontal->value() + static_cast<int>(std::floor(left)) - Margin);
    else if (left + layout_->CharWidth() > width - Margin)
        horizontal->setValue(horizontal->value() +
                             static_cast<int>(std::ceil(left + layout_->CharWidth())) - width +
                             Margin);
}

/// What painting the lines of one event shares.
struct ReportPane::Painting {
    int64_t FirstVisible;
    int Scrolled;
    ColumnSpan Columns;
    QColor Text;
    QColor Highlight;
    QColor Highlighted;
};

int ReportPane::PaintLine(QPainter& painter, const Painting& painting, int64_t line) const {
    const PaneLayout& layout = *layout_;
    const int y = static_cast<int>(line - painting.FirstVisible) * layout.LineHeight();
    const std::string_view bytes = store_.Line(line);
    QString characters;
    qreal x = Margin - painting.Scrolled;
    int width = 0;
    if (IsAscii(bytes)) {
        // Only the columns in view of a line of single-width characters are drawn.
        const std::size_t first = painting.Columns.First;
        if (first < bytes.size()) {
            const std::string_view shown = bytes.substr(first, painting.Columns.Count);
            characters = QString::fromLatin1(shown.data(), static_cast<qsizetype>(shown.size()));
        }
        x += static_cast<qreal>(first) * layout.CharWidth();
    } else {
        characters = FromUtf8(bytes);
        width = layout.PaintedWidth(characters);
    }
    const TextPoint from = SelectionStart(), to = SelectionEnd();
    QRectF selected;
    if (HasSelection() && line >= from.Line && line <= to.Line) {
        const qreal left = line == from.Line ? XOf(from) : Margin - painting.Scrolled;
        const qreal right =
            line == to.Line ? XOf(to)
                            : XOf({line, static_cast<int64_t>(bytes.size())}) + layout.CharWidth();
        selected = QRectF(left, y, right - left, layout.LineHeight());
        painter.fillRect(selected, painting.Highlight);
    }
    const QPointF baseline(x, y + layout.Ascent());
    painter.setPen(painting.Text);
    painter.drawText(baseline, characters);
    if (!selected.isEmpty()) {
        painter.save();
        painter.setClipRect(selected);
        painter.setPen(painting.Highlighted);
        painter.drawText(baseline, characters);
        painter.restore();
    }
    return width;
}

void ReportPane::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QRect area = event->rect();
    const int lineHeight = layout_->LineHeight();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    Painting painting{FirstVisibleLine(),
                      horizontalScrollBar()->value(),
                      {},
                      palette().color(group, QPalette::Text),
                      palette().color(group, QPalette::Highlight),
                      palette().color(group, QPalette::HighlightedText)};
    painting.Columns = layout_->ShownColumns(painting.Scrolled, viewport()->width());
    const int64_t top = painting.FirstVisible + std::max(0, area.top()) / lineHeight;
    const int64_t end =
        std::min(store_.LineCount(), painting.FirstVisible + area.bottom() / lineHeight + 1);
    int widest = 0;
    for (int64_t line = top; line < end; ++line)
        widest = std::max(widest, PaintLine(painter, painting, line));
    if (layout_->Widen(widest, store_.LongestLine())) {
        // A line wider than its character count says: widen the range once painting is over.
        QMetaObject::invokeMethod(
            this, [this] { UpdateScrollBars(); }, Qt::QueuedConnection);
    }
}

void ReportPane::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void ReportPane::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) UpdateMetrics();
}

TextPoint ReportPane::LinesAway(int64_t lines) const {
    const TextPoint at = selection_.Cursor();
    const int64_t target = std::clamp<int64_t>(at.Line + lines, 0, store_.LineCount() - 1);
    const int y = static_cast<int>(target - FirstVisibleLine()) * layout_->LineHeight();
    const qreal x = goalX_ >= 0 ? goalX_ - horizontalScrollBar()->value() : XOf(at);
    return PointAt(QPoint(static_cast<int>(std::lround(x)), y));
}

TextPoint ReportPane::Moved(int key, bool wholeText) const {
    if (store_.LineCount() == 0) return {};
    switch (key) {
        case Qt::Key_Left:
            return selection_.Stepped(TextStep::CharacterBack);
        case Qt::Key_Right:
            return selection_.Stepped(TextStep::CharacterOn);
        case Qt::Key_Up:
            return LinesAway(-1);
        case Qt::Key_Down:
            return LinesAway(1);
        case Qt::Key_PageUp:
            return LinesAway(-VisibleLines());
        case Qt::Key_PageDown:
            return LinesAway(VisibleLines());
        case Qt::Key_Home:
            return selection_.Stepped(wholeText ? TextStep::TextStart : TextStep::LineStart);
        case Qt::Key_End:
            return selection_.Stepped(wholeText ? TextStep::TextEnd : TextStep::LineEnd);
        default:
            return selection_.Cursor();
    }
}

void ReportPane::SetCursor(TextPoint point, bool extend) {
    goalX_ = -1;
    selection_.MoveCursor(point, extend);
    ScrollTo(selection_.Cursor());
    SelectionChanged();
}

void ReportPane::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End: {
            const bool vertical = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                                  event->key() == Qt::Key_PageUp ||
                                  event->key() == Qt::Key_PageDown;
            if (vertical && goalX_ < 0) goalX_ = XOf(Cursor()) + horizontalScrollBar()->value();
            const qreal goal = vertical ? goalX_ : -1;
            SetCursor(Moved(event->key(), event->modifiers() & Qt::ControlModifier),
                      event->modifiers() & Qt::ShiftModifier);
            goalX_ = goal;
            return;
        }
        default:
            // Letters and the rest are nobody's input here: the text is read-only.
            event->ignore();
    }
}

void ReportPane::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    SetCursor(PointAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    dragging_ = true;
}

void ReportPane::DragTo(QPoint position) {
    dragPosition_ = position;
    selection_.MoveCursor(PointAt(position), true);
    ScrollTo(selection_.Cursor());
    SelectionChanged();
}

void ReportPane::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    DragTo(event->position().toPoint());
    // Held beyond the edge, the drag goes on scrolling the text under it.
    if (viewport()->rect().contains(dragPosition_))
        dragScroll_.stop();
    else if (!dragScroll_.isActive())
        dragScroll_.start(DragScrollMs, this);
}

void ReportPane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = false;
    dragScroll_.stop();
}

void ReportPane::timerEvent(QTimerEvent* event) {
    if (event->timerId() != dragScroll_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    if (dragging_) DragTo(dragPosition_);
}

void ReportPane::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (selection_.SelectWordAt(PointAt(event->position().toPoint()))) {
        ScrollTo(selection_.Cursor());
        SelectionChanged();
    }
    dragging_ = false;
}

void ReportPane::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const auto caption = [](const QString& text, QKeySequence::StandardKey key) {
        return text + u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    };
    QAction* copy = menu.addAction(caption(tr("&Copy"), QKeySequence::Copy));
    copy->setObjectName("Copy");
    copy->setEnabled(HasSelection());
    connect(copy, &QAction::triggered, this, [this] { Copy(); });
    QAction* all = menu.addAction(caption(tr("Select All"), QKeySequence::SelectAll));
    all->setObjectName("SelectAll");
    all->setEnabled(store_.LineCount() > 0);
    connect(all, &QAction::triggered, this, &ReportPane::SelectAll);
    menu.exec(event->globalPos());
}

void ReportPane::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void ReportPane::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void ReportPane::NotifySelection() {
    if (!QAccessible::isActive()) return;
    const auto offset = [this](TextPoint point) {
        return static_cast<int>(std::min<int64_t>(store_.Utf16At(point), INT_MAX));
    };
    QAccessibleTextSelectionEvent event(this, offset(SelectionStart()), offset(SelectionEnd()));
    event.setCursorPosition(offset(Cursor()));
    QAccessible::updateAccessibility(&event);
}
