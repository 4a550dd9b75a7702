#include "window/mnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

QChar MnemonicLetter(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] != u'&') return caption[i + 1].toUpper();
        ++i;
    }
    return {};
}

Mnemonics::Mnemonics(QWidget& form) : QObject(&form), form_(form) {
    form_.installEventFilter(this);
}

void Mnemonics::Add(const QString& caption, std::function<void()> action) {
    const QChar letter = MnemonicLetter(caption);
    if (!letter.isNull()) actions_[letter.unicode()] = std::move(action);
}

const std::function<void()>* Mnemonics::ActionFor(int key) const {
    const auto found = actions_.find(key);
    return found == actions_.end() ? nullptr : &found->second;
}

static bool IsAltChord(const QKeyEvent& event) {
    const auto modifiers = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return modifiers == Qt::AltModifier;
}

static bool IsPlainKey(const QKeyEvent& event) {
    return (event.modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
}

bool Mnemonics::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &form_) return false;
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    const std::function<void()>* action = ActionFor(key.key());
    if (action == nullptr) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claiming the chord keeps the toolkit's shortcuts out; the key press that follows
        // runs the action.
        if (!IsAltChord(key)) return false;
        key.accept();
        return true;
    }
    const bool onButton = qobject_cast<QAbstractButton*>(QApplication::focusWidget()) != nullptr &&
                          form_.isAncestorOf(QApplication::focusWidget());
    if (!IsAltChord(key) && !(IsPlainKey(key) && onButton)) return false;
    key.accept();
    (*action)();
    return true;
}
