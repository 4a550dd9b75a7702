// The fixture of the test programs that drive the real form in-process: a fresh form and a
// fresh temporary folder for each test function, in the C locale.
#pragma once

#include <memory>

#include <QGuiApplication>
#include <QLocale>
#include <QObject>
#include <QPushButton>
#include <QTest>

#include "tests/support/wav_fixture.h"
#include "tests/window/test_run.h"
#include "window/Unit1.h"

namespace formtest {

/// Base of a QtTest object over the form; its slots run around each test function.
class FormFixture : public QObject {
    Q_OBJECT

  public:
    /// Runs before the application exists (QTEST_MAIN calls it).
    static void initMain() { PrepareTestRun(); }

  protected:
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<fixture::TempDir> dir_;

    /// The form is ready for the next run: its button enabled, no busy cursor left.
    void VerifyIdle() {
        QVERIFY(form_->BitBtn1->isEnabled());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void init() {
        dir_ = std::make_unique<fixture::TempDir>();
        form_ = std::make_unique<TForm1>();
    }

    void cleanup() {
        form_.reset();
        dir_.reset();
        // A test that switches the locale leaves the next one in the C locale again.
        QLocale::setDefault(QLocale::c());
    }
};

}  // namespace formtest
