// The real program under an X server, with and without a window manager.
#pragma once

#include <memory>

#include <QObject>

/// The QtTest object of those cases, to run with QTest::qExec.
std::unique_ptr<QObject> MakeProgramUnderXTests();
