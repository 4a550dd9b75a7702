// The report pane and its line store, on their own.
#pragma once

#include <memory>

#include <QObject>

/// The QtTest object of those cases, to run with QTest::qExec.
std::unique_ptr<QObject> MakeReportPaneTests();
