// The real program under an X server, with and without a window manager.
#pragma once

#include <memory>

#include <QObject>
#include <QString>

class QProcess;

/// Starts the real program on the X display of $DISPLAY (not on the tests' own platform), in
/// folder when one is given.
void StartProgram(QProcess& program, const QString& folder = {});

/// The QtTest object of those cases, to run with QTest::qExec.
std::unique_ptr<QObject> MakeProgramUnderXTests();
