#include "window/spin_edit.h"

#include <algorithm>
#include <limits>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

std::optional<int32_t> ParseWholeNumber(QStringView text) {
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty()) return std::nullopt;
    // The magnitude of the most negative value is one beyond the largest positive one.
    const int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + (negative ? 1 : 0);
    int64_t magnitude = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

bool IsSpinEditChar(QChar c, QStringView decimalSeparator) {
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' ||
           QStringView(&c, 1) == decimalSeparator;
}

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setAccelerated(false);
    setKeyboardTracking(true);
}

int32_t SpinEdit::Value() const { return ParseWholeNumber(Text()).value_or(0); }

void SpinEdit::SetValue(int32_t value) { SetText(QString::number(value)); }

QString SpinEdit::Text() const { return lineEdit()->text(); }

void SpinEdit::SetText(const QString& text) { lineEdit()->setText(text); }

void SpinEdit::stepBy(int steps) {
    const int64_t next = int64_t{Value()} + int64_t{steps} * increment_;
    SetValue(static_cast<int32_t>(std::clamp<int64_t>(next, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max())));
}

QValidator::State SpinEdit::validate(QString&, int&) const { return QValidator::Acceptable; }

void SpinEdit::fixup(QString&) const {}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
    return StepUpEnabled | StepDownEnabled;
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            stepBy(event->key() == Qt::Key_Up ? 1 : -1);
            event->accept();
            return;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // No paging: the field steps only by its increment.
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Refuse(event);
            return;
        default:
            break;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.front().isPrint()) {
        if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) {
            // Not typing: the form's accelerators get the key.
            event->ignore();
            return;
        }
        if (event->modifiers() & Qt::ControlModifier) {
            // Editing chords such as paste and copy.
            QAbstractSpinBox::keyPressEvent(event);
            return;
        }
        const QString separator = QLocale().decimalPoint();
        if (!std::all_of(text.begin(), text.end(),
                         [&](QChar c) { return IsSpinEditChar(c, separator); })) {
            Refuse(event);
            return;
        }
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void SpinEdit::Refuse(QKeyEvent* event) {
    event->accept();
    QApplication::beep();
    emit KeyRefused();
}
