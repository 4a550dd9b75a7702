// The application object of wavspecgui.
#pragma once

#include <QApplication>

/// The application with the general error report: an error that leaves an event handler is
/// shown in a message box over the active window instead of ending the program.
class Application : public QApplication {
    Q_OBJECT
  public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
