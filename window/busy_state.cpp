#include "window/busy_state.h"

#include <QGuiApplication>
#include <QWidget>

BusyState::BusyState(QWidget& trigger) : trigger_(trigger) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    trigger_.setEnabled(false);
}

BusyState::~BusyState() {
    trigger_.setEnabled(true);
    QGuiApplication::restoreOverrideCursor();
}
