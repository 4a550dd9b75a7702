#include "window/BusyState.h"

#include <QGuiApplication>
#include <QWidget>

TBusyState::TBusyState(QWidget& trigger) : trigger_(trigger) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    trigger_.setEnabled(false);
}

TBusyState::~TBusyState() {
    trigger_.setEnabled(true);
    QGuiApplication::restoreOverrideCursor();
}
