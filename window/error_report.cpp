#include "window/error_report.h"

#include <new>

#include <QApplication>
#include <QMessageBox>

QString ErrorMessage(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "Out of memory.";
    return QString::fromLocal8Bit(error.what());
}

void ShowErrorReport(QWidget* parent, const std::exception& error) {
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), ErrorMessage(error));
}
