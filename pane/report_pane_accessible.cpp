#include "pane/report_pane_accessible.h"

#include <algorithm>
#include <climits>

#include <QAccessibleWidget>
#include <QScrollBar>

#include "pane/report_pane.h"

namespace {

/// Offsets are UTF-16 units of the pane's text with one line end between lines.
class ReportPaneAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit ReportPaneAccessible(ReportPane* pane)
        : QAccessibleWidget(pane, QAccessible::EditableText) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        state.focusable = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return text(0, characterCount());
        return QAccessibleWidget::text(kind);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !Pane().HasSelection()) return;
        *start = Offset(Pane().SelectionStart());
        *end = Offset(Pane().SelectionEnd());
    }
    int selectionCount() const override { return Pane().HasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) Pane().Select(Pane().Cursor(), Pane().Cursor());
    }
    void setSelection(int index, int start, int end) override {
        if (index != 0) return;
        Pane().Select(Point(start), Point(end));
    }

    int cursorPosition() const override { return Offset(Pane().Cursor()); }
    void setCursorPosition(int position) override {
        Pane().Select(Point(position), Point(position));
    }

    QString text(int start, int end) const override {
        const std::string bytes = Pane().Store().Text(Point(start), Point(end));
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    int characterCount() const override {
        return static_cast<int>(std::min<int64_t>(Pane().Store().Utf16Count(), INT_MAX));
    }

    QRect characterRect(int offset) const override {
        const QRect rect = Pane().PointRect(Point(offset));
        return QRect(Pane().viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = Pane().viewport()->mapFromGlobal(point);
        if (!Pane().viewport()->rect().contains(local)) return -1;
        return Offset(Pane().PointAt(local));
    }
    void scrollToSubstring(int start, int end) override {
        Pane().ScrollTo(Point(end));
        Pane().ScrollTo(Point(start));
    }
    QString attributes(int offset, int* start, int* end) const override {
        // One run without attributes: the pane has a single font and colour.
        *start = 0;
        *end = characterCount();
        if (offset < 0 || offset > *end) *start = *end = -1;
        return {};
    }

  private:
    ReportPane& Pane() const { return *static_cast<ReportPane*>(widget()); }
    TextPoint Point(int offset) const { return Pane().Store().PointAtUtf16(offset); }
    int Offset(TextPoint point) const {
        return static_cast<int>(std::min<int64_t>(Pane().Store().Utf16At(point), INT_MAX));
    }
};

QAccessibleInterface* ReportPaneInterface(const QString& className, QObject* object) {
    if (className != QLatin1String("ReportPane") || object == nullptr || !object->isWidgetType())
        return nullptr;
    return new ReportPaneAccessible(static_cast<ReportPane*>(object));
}

}  // namespace

void InstallReportPaneAccessibility() {
    static const bool installed = (QAccessible::installFactory(&ReportPaneInterface), true);
    (void)installed;
}
