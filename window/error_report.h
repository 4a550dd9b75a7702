// The general error report: an error that ends an event is shown to the user in a message box,
// and the program goes on.
#pragma once

#include <exception>
#include <QString>

class QWidget;

/// The text the user reads for error: its message, or a plain sentence for a lack of memory.
QString ErrorMessage(const std::exception& error);

/// Shows the message of error in a modal critical message box over parent.
void ShowErrorReport(QWidget* parent, const std::exception& error);

/// Runs action and reports an error that it raises with ShowErrorReport. Handlers started by
/// the toolkit's signals run through this, so that no error unwinds through the toolkit's code.
template <class Action>
void ReportingErrors(QWidget* parent, Action&& action) {
    try {
        action();
    } catch (const std::exception& error) {
        ShowErrorReport(parent, error);
    }
}
