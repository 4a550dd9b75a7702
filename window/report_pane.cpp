#include "window/report_pane.h"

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
#include <QTextBoundaryFinder>

#include "window/report_pane_accessible.h"

namespace {

/// Space between the pane's edges and the text, as the standard text controls keep.
constexpr int Margin = 4;
/// The most text that an accessibility event announces as inserted.
constexpr int64_t MaxAnnouncedBytes = int64_t{4} << 20;
/// Interval of the scrolling while a drag is held outside the pane.
constexpr int DragScrollMs = 50;

bool IsAsciiLine(std::string_view line) {
    unsigned char any = 0;
    for (char byte : line) any |= static_cast<unsigned char>(byte);
    return (any & 0x80) == 0;
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// Bytes of UTF-8 that the first units UTF-16 units of text take.
int64_t Utf8Length(const QString& text, qsizetype units) {
    return QStringView(text).left(units).toUtf8().size();
}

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

TextPoint ReportPane::Clamped(TextPoint point) const {
    const int64_t count = store_.LineCount();
    if (count == 0 || point.Line < 0) return {};
    if (point.Line >= count)
        return {count - 1, static_cast<int64_t>(store_.Line(count - 1).size())};
    const auto length = static_cast<int64_t>(store_.Line(point.Line).size());
    return {point.Line, std::clamp<int64_t>(point.Byte, 0, length)};
}

void ReportPane::Select(TextPoint anchor, TextPoint cursor) {
    anchor_ = Clamped(anchor);
    cursor_ = Clamped(cursor);
    ScrollTo(cursor_);
    viewport()->update();
    NotifySelection();
}

void ReportPane::SelectAll() {
    if (store_.LineCount() == 0) return;
    anchor_ = {};
    cursor_ = Clamped({store_.LineCount(), 0});
    viewport()->update();
    NotifySelection();
}

QString ReportPane::SelectedText() const {
    return FromUtf8(store_.Text(SelectionStart(), SelectionEnd()));
}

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
    const QFontMetricsF metrics(font());
    charWidth_ = std::max<qreal>(1, metrics.horizontalAdvance(u'0'));
    const QFontMetrics whole(font());
    lineHeight_ = std::max(1, whole.lineSpacing());
    ascent_ = whole.ascent();
    measuredWidth_ = 0;
    UpdateScrollBars();
    viewport()->update();
}

int ReportPane::ContentWidth() const {
    // One column more than the longest line: the line end, which a selection shows.
    const double width = 2 * Margin + static_cast<double>(store_.LongestLine() + 1) * charWidth_;
    return std::max(measuredWidth_, static_cast<int>(std::min<double>(std::ceil(width), INT_MAX)));
}

int ReportPane::VisibleLines() const { return std::max(1, viewport()->height() / lineHeight_); }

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
    horizontal->setSingleStep(static_cast<int>(std::ceil(charWidth_)));
}

qreal ReportPane::XOf(TextPoint point) const {
    qreal x = Margin - horizontalScrollBar()->value();
    if (store_.LineCount() == 0) return x;
    const std::string_view line = store_.Line(point.Line);
    const auto byte = static_cast<std::size_t>(
        std::clamp<int64_t>(point.Byte, 0, static_cast<int64_t>(line.size())));
    if (IsAsciiLine(line)) return x + static_cast<qreal>(byte) * charWidth_;
    return x + QFontMetricsF(font()).horizontalAdvance(FromUtf8(line.substr(0, byte)));
}

TextPoint ReportPane::PointAt(QPoint position) const {
    const int64_t count = store_.LineCount();
    if (count == 0) return {};
    const int row = position.y() >= 0 ? position.y() / lineHeight_
                                      : -((-position.y() + lineHeight_ - 1) / lineHeight_);
    const int64_t line = std::clamp<int64_t>(FirstVisibleLine() + row, 0, count - 1);
    const std::string_view text = store_.Line(line);
    const qreal x = position.x() + horizontalScrollBar()->value() - Margin;
    if (IsAsciiLine(text)) {
        const auto column = static_cast<int64_t>(std::lround(std::max<qreal>(0, x) / charWidth_));
        return {line, std::min(column, static_cast<int64_t>(text.size()))};
    }
    // Characters of other widths: walk them, and stop at the one whose middle lies beyond x.
    const QString characters = FromUtf8(text);
    const QFontMetricsF metrics(font());
    qreal left = 0;
    qsizetype at = 0;
    while (at < characters.size()) {
        const qsizetype width = characters[at].isHighSurrogate() ? 2 : 1;
        const qreal advance = metrics.horizontalAdvance(characters.mid(at, width));
        if (left + advance / 2 > x) break;
        left += advance;
        at += width;
    }
    return {line, Utf8Length(characters, at)};
}

QRect ReportPane::PointRect(TextPoint point) const {
    const qreal left = XOf(point);
    const int top = static_cast<int>(point.Line - FirstVisibleLine()) * lineHeight_;
    return QRect(static_cast<int>(std::floor(left)), top, static_cast<int>(std::ceil(charWidth_)),
                 lineHeight_);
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
    else if (left + charWidth_ > width - Margin)
        horizontal->setValue(horizontal->value() + static_cast<int>(std::ceil(left + charWidth_)) -
                             width + Margin);
}

void ReportPane::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QRect area = event->rect();
    const int64_t first = FirstVisibleLine();
    const int64_t top = first + std::max(0, area.top()) / lineHeight_;
    const int64_t end = std::min(store_.LineCount(), first + area.bottom() / lineHeight_ + 1);
    const int scrolled = horizontalScrollBar()->value();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QColor text = palette().color(group, QPalette::Text);
    const QColor highlight = palette().color(group, QPalette::Highlight);
    const QColor highlighted = palette().color(group, QPalette::HighlightedText);
    const TextPoint from = SelectionStart(), to = SelectionEnd();
    // Only the columns in view of a line of single-width characters are drawn.
    const auto firstColumn =
        static_cast<std::size_t>(std::max<qreal>(0, std::floor((scrolled - Margin) / charWidth_)));
    const auto columns = static_cast<std::size_t>(std::ceil(viewport()->width() / charWidth_)) + 2;
    int widest = 0;

    for (int64_t line = top; line < end; ++line) {
        const int y = static_cast<int>(line - first) * lineHeight_;
        const std::string_view bytes = store_.Line(line);
        QString characters;
        qreal x = Margin - scrolled;
        if (IsAsciiLine(bytes)) {
            if (firstColumn < bytes.size()) {
                const std::string_view shown = bytes.substr(firstColumn, columns);
                characters =
                    QString::fromLatin1(shown.data(), static_cast<qsizetype>(shown.size()));
            }
            x += static_cast<qreal>(firstColumn) * charWidth_;
        } else {
            characters = FromUtf8(bytes);
            const qreal width = QFontMetricsF(font()).horizontalAdvance(characters);
            widest = std::max(widest, static_cast<int>(std::ceil(width + charWidth_)) + 2 * Margin);
        }
        QRectF selected;
        if (HasSelection() && line >= from.Line && line <= to.Line) {
            const qreal left = line == from.Line ? XOf(from) : Margin - scrolled;
            const qreal right = line == to.Line
                                    ? XOf(to)
                                    : XOf({line, static_cast<int64_t>(bytes.size())}) + charWidth_;
            selected = QRectF(left, y, right - left, lineHeight_);
            painter.fillRect(selected, highlight);
        }
        painter.setPen(text);
        painter.drawText(QPointF(x, y + ascent_), characters);
        if (!selected.isEmpty()) {
            painter.save();
            painter.setClipRect(selected);
            painter.setPen(highlighted);
            painter.drawText(QPointF(x, y + ascent_), characters);
            painter.restore();
        }
    }
    if (widest > ContentWidth()) {
        // A line wider than its character count says: widen the range once painting is over.
        measuredWidth_ = widest;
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

TextPoint ReportPane::Moved(int key, bool wholeText) const {
    const int64_t count = store_.LineCount();
    if (count == 0) return {};
    const TextPoint at = cursor_;
    const std::string_view line = store_.Line(at.Line);
    const auto length = static_cast<int64_t>(line.size());
    const auto isContinuation = [&line](int64_t byte) {
        return (static_cast<unsigned char>(line[static_cast<std::size_t>(byte)]) & 0xC0) == 0x80;
    };
    const auto lineAway = [&](int64_t lines) {
        const int64_t target = std::clamp<int64_t>(at.Line + lines, 0, count - 1);
        const int y = static_cast<int>(target - FirstVisibleLine()) * lineHeight_;
        const qreal x = goalX_ >= 0 ? goalX_ - horizontalScrollBar()->value() : XOf(at);
        return PointAt(QPoint(static_cast<int>(std::lround(x)), y));
    };
    switch (key) {
        case Qt::Key_Left:
            if (at.Byte == 0) return at.Line == 0 ? at : Clamped({at.Line - 1, INT64_MAX});
            for (int64_t byte = at.Byte - 1;; --byte)
                if (byte == 0 || !isContinuation(byte)) return {at.Line, byte};
        case Qt::Key_Right:
            if (at.Byte >= length) return at.Line + 1 < count ? TextPoint{at.Line + 1, 0} : at;
            for (int64_t byte = at.Byte + 1;; ++byte)
                if (byte >= length || !isContinuation(byte)) return {at.Line, byte};
        case Qt::Key_Up:
            return lineAway(-1);
        case Qt::Key_Down:
            return lineAway(1);
        case Qt::Key_PageUp:
            return lineAway(-VisibleLines());
        case Qt::Key_PageDown:
            return lineAway(VisibleLines());
        case Qt::Key_Home:
            return wholeText ? TextPoint{} : TextPoint{at.Line, 0};
        case Qt::Key_End:
            return wholeText ? Clamped({count, 0}) : TextPoint{at.Line, length};
        default:
            return at;
    }
}

void ReportPane::SetCursor(TextPoint point, bool extend) {
    goalX_ = -1;
    cursor_ = Clamped(point);
    if (!extend) anchor_ = cursor_;
    ScrollTo(cursor_);
    viewport()->update();
    NotifySelection();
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
            if (vertical && goalX_ < 0) goalX_ = XOf(cursor_) + horizontalScrollBar()->value();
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
    cursor_ = PointAt(position);
    ScrollTo(cursor_);
    viewport()->update();
    NotifySelection();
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

void ReportPane::SelectWordAt(TextPoint point) {
    if (store_.LineCount() == 0) return;
    const QString line = FromUtf8(store_.Line(point.Line));
    if (line.isEmpty()) {
        Select(point, point);
        return;
    }
    // The word, or the run of spaces or the sign, that holds the character at point.
    qsizetype at = QString::fromUtf8(store_.Line(point.Line).data(), point.Byte).size();
    at = std::min(at, line.size() - 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line);
    finder.setPosition(at);
    const qsizetype start = finder.isAtBoundary() ? at : finder.toPreviousBoundary();
    finder.setPosition(at);
    qsizetype end = finder.toNextBoundary();
    if (end < 0) end = line.size();
    Select({point.Line, Utf8Length(line, start)}, {point.Line, Utf8Length(line, end)});
}

void ReportPane::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    SelectWordAt(PointAt(event->position().toPoint()));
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
    event.setCursorPosition(offset(cursor_));
    QAccessible::updateAccessibility(&event);
}
