// The real program under an X server, with and without a window manager: the outer size of its
// window, no window of its own left over the form when the open dialog closes, and closing on a
// window manager's request.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDeadlineTimer>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/wav_fixture.h"
#include "tests/window/form_driving.h"
#include "tests/window/test_run.h"
#include "tests/window/x11_close.h"
#include "window/design_scale.h"

namespace {

const std::string Title = "Test Quorel.dll";
const std::string DialogTitle = "Open";
constexpr uint32_t ReturnKeysym = 0xff0d, EscapeKeysym = 0xff1b;

/// Polls condition until it holds or ms have passed; returns whether it held.
bool WaitFor(const std::function<bool()>& condition, int ms = 10000) {
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(20);
    }
    return true;
}

std::vector<std::string> Titles(const std::vector<ShownWindow>& windows) {
    std::vector<std::string> titles;
    for (const ShownWindow& window : windows) titles.push_back(window.Title);
    return titles;
}

std::optional<ShownWindow> Find(const std::vector<ShownWindow>& windows, const std::string& title) {
    for (const ShownWindow& window : windows)
        if (window.Title == title) return window;
    return std::nullopt;
}

/// Starts process with start; true once ready holds while it runs.
bool StartUntil(QProcess& process, const std::function<void()>& start,
                const std::function<bool()>& ready) {
    start();
    process.waitForStarted();
    return WaitFor([&] { return process.state() == QProcess::NotRunning || ready(); }) &&
           process.state() == QProcess::Running;
}

/// Starts the real program on the X display of $DISPLAY (not on the tests' own platform), in
/// folder when one is given.
void StartProgram(QProcess& program, const QString& folder = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(environment);
    if (!folder.isEmpty()) program.setWorkingDirectory(folder);
    program.start(WAVSPECGUI_PATH);
}

/// A window manager on the display for the owner's lifetime.
class WindowManager {
  public:
    WindowManager() { process_.setProcessChannelMode(QProcess::ForwardedErrorChannel); }
    ~WindowManager() {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    /// Starts the manager; true once it has taken over the display.
    bool Start() {
        return StartUntil(
            process_, [this] { process_.start(OPENBOX_PATH, {"--sm-disable"}); },
            [] { return XDisplay().HasWindowManager(); });
    }

  private:
    QProcess process_;
};

/// The program until the owner ends.
class Program {
  public:
    Program() { process_.setProcessChannelMode(QProcess::ForwardedErrorChannel); }
    ~Program() {
        XDisplay().RequestCloseOfWindowsNamed(Title);
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(5000);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    /// Starts the program in folder; true once its window is shown.
    bool Start(const QString& folder = {}) {
        return StartUntil(
            process_, [&] { StartProgram(process_, folder); },
            [] { return Find(XDisplay().ShownWindowsOf("wavspecgui"), Title).has_value(); });
    }

  private:
    QProcess process_;
};

class TestProgramUnderX : public QObject {
    Q_OBJECT

  private:
    /// The screen's resolution as the program sees it: the virtual server announces no
    /// resolution of its own, so the toolkit's default.
    static constexpr double ProgramDpi = 96;

    /// Held for all cases: a server whose last client leaves resets itself, and refuses the
    /// clients that come during the reset.
    std::unique_ptr<XDisplay> keepAlive_;

  public:
    static void initMain() { formtest::PrepareTestRun(); }

  private slots:
    void initTestCase() {
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) keepAlive_ = std::make_unique<XDisplay>();
    }

    void cleanupTestCase() { keepAlive_.reset(); }

    void init() {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display (run under xvfb-run)");
        QVERIFY(keepAlive_->Connected());
        QVERIFY2(!XDisplay().HasWindowManager(), "another window manager runs on the display");
    }

    void programHasTheDesignedOuterSize_data() {
        QTest::addColumn<bool>("managed");
        QTest::newRow("without a window manager") << false;
        QTest::newRow("under a window manager") << true;
    }

    void programHasTheDesignedOuterSize() {
        QFETCH(bool, managed);
        std::unique_ptr<WindowManager> manager;
        if (managed) {
            manager = std::make_unique<WindowManager>();
            QVERIFY(manager->Start());
        }
        Program program;
        QVERIFY(program.Start());
        XDisplay display;
        const QRect designed = Scaled(QRect(182, 121, 773, 551), ProgramDpi / DesignDpi);
        ShownWindow form;
        // The window may first show at another size, until the frame is known.
        const bool placed = WaitFor([&] {
            const std::optional<ShownWindow> found =
                Find(display.ShownWindowsOf("wavspecgui"), Title);
            if (found) form = *found;
            return found && found->Outer == designed;
        });
        QVERIFY2(placed, qPrintable(QString("outer %1,%2 %3x%4 client %5x%6")
                                        .arg(form.Outer.x())
                                        .arg(form.Outer.y())
                                        .arg(form.Outer.width())
                                        .arg(form.Outer.height())
                                        .arg(form.Client.width())
                                        .arg(form.Client.height())));
        // It stays there, and a frame is there exactly when a window manager is.
        QTest::qWait(300);
        form = Find(display.ShownWindowsOf("wavspecgui"), Title).value_or(ShownWindow{});
        QCOMPARE(form.Outer, designed);
        QCOMPARE(form.Client != form.Outer, managed);
        if (managed) QVERIFY(designed.contains(form.Client));
    }

    void completionListClosesWithTheDialog() {
        const QTemporaryDir folder;
        for (const char* name : {"tones.wav", "tonal.wav"})
            fixture::WriteBytes(folder.filePath(name).toStdString(), "RIFF");
        WindowManager manager;
        QVERIFY(manager.Start());
        Program program;
        QVERIFY(program.Start(folder.path()));
        XDisplay display;
        const auto shown = [&display] { return display.ShownWindowsOf("wavspecgui"); };
        const auto dialogShown = [&] { return Find(shown(), DialogTitle).has_value(); };
        QVERIFY(WaitFor([&] { return Find(shown(), Title).has_value(); }));
        // The new window has the focus once the manager has framed it.
        QVERIFY(WaitFor([&] {
            const std::optional<ShownWindow> form = Find(shown(), Title);
            return form && form->Client != form->Outer;
        }));
        QTest::qWait(200);

        display.PressKey('o', true);
        QVERIFY(WaitFor(dialogShown));
        QTest::qWait(300);
        display.Type("ton");
        // The name field's completion list is a window of its own.
        QVERIFY2(WaitFor([&] { return shown().size() == 3; }),
                 qPrintable(QString::number(shown().size())));
        display.PressKey(ReturnKeysym);
        QVERIFY(WaitFor([&] { return !dialogShown(); }));
        QTest::qWait(300);
        QCOMPARE(Titles(shown()), std::vector<std::string>{Title});

        // The form has the keyboard again: its next key opens the dialog.
        display.PressKey('o', true);
        QVERIFY(WaitFor(dialogShown));
        display.PressKey(EscapeKeysym);
        QVERIFY(WaitFor([&] { return !dialogShown(); }));
    }

    void programClosesOnRequest() {
        QProcess program;
        StartProgram(program);
        QVERIFY(program.waitForStarted());
        // The request is sent once, as soon as the window is there.
        XDisplay display;
        QVERIFY(display.Connected());
        int asked = 0;
        const QDeadlineTimer deadline(20000);
        while ((asked = display.RequestCloseOfWindowsNamed("Test Quorel.dll")) <= 0 &&
               !deadline.hasExpired())
            QTest::qWait(20);
        QVERIFY2(asked > 0, program.readAllStandardError().constData());
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

}  // namespace

QTEST_MAIN(TestProgramUnderX)
#include "program_under_x_test.moc"
