// The open-and-analyse command of the main form on files it cannot analyse.
#pragma once

#include <memory>

#include <QObject>

/// The QtTest object of the bad-input cases, to run with QTest::qExec.
std::unique_ptr<QObject> MakeBadInputTests();
