// The two window programs under an address-space limit, on a virtual X display, at every step of
// a sweep from where the dynamic loader cannot start them to well past where the hangs
// ended: wherever memory runs short (the libraries' start-up code, the toolkit's start, its
// helper threads, the window, the load), a run ends with one line and a status before any
// window shows, or shows windows that close when asked; never a hang, an abort or a crash.
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/wav_fixture.h"
#include "tests/window/x11_close.h"

namespace {

/// How one run ended.
struct LimitedRun {
    /// The exit status, or -1 when a signal ended the run (or it was killed as hung).
    int Status = -1;
    bool Crashed = false;
    /// Whether any window of the program was shown.
    bool Shown = false;
    /// Whether windows were shown and did not all close within the time asked.
    bool Hung = false;
    QString Err;
};

/// Polls condition until it holds or ms have passed; returns whether it held.
bool WaitFor(const std::function<bool()>& condition, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(20);
    }
    return true;
}

/// Runs program (X instance name instance) with arguments in folder under an address-space limit
/// of kib KiB: waits for it to end or to show a window; a shown program is given a moment for
/// its loads and then asked, window by window as a window manager would, to close.
LimitedRun RunUnder(const QString& program, const std::string& instance,
                    const QStringList& arguments, const QString& folder, rlim_t kib) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    const rlim_t bytes = kib << 10;
    process.setChildProcessModifier([bytes] {
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_AS, &limit);
    });
    process.start(program, arguments);
    LimitedRun run;
    if (!process.waitForStarted()) return run;
    XDisplay display;
    const auto ended = [&] { return process.state() == QProcess::NotRunning; };
    WaitFor([&] { return ended() || !display.ShownWindowsOf(instance).empty(); }, 30000);
    run.Shown = !ended();
    if (run.Shown) {
        // The loads are quick; a box that says one failed comes within them.
        QTest::qWait(400);
        const bool closed = WaitFor(
            [&] {
                for (const ShownWindow& window : display.ShownWindowsOf(instance)) {
                    display.RequestCloseOfWindowsNamed(window.Title);
                }
                return WaitFor(ended, 300);
            },
            10000);
        if (!closed) {
            run.Hung = true;
            process.kill();
        }
    }
    if (!ended() && !process.waitForFinished(30000)) {
        run.Hung = true;
        process.kill();
        process.waitForFinished();
    }
    run.Err = QString::fromLocal8Bit(process.readAllStandardError());
    run.Crashed = process.exitStatus() == QProcess::CrashExit && !run.Hung;
    if (process.exitStatus() == QProcess::NormalExit) run.Status = process.exitCode();
    return run;
}

/// A run's end in a few words, for the sweep's summary.
QString Outcome(const LimitedRun& run) {
    QString text = run.Shown ? "windows closed, " : "";
    text += QString::number(run.Status);
    const QString line = run.Err.trimmed().split('\n').last();
    if (run.Status != 0 && !line.isEmpty()) text += " (" + line.left(60) + ")";
    return text;
}

/// The limits of a sweep in bands of one outcome, from the lowest up.
class Bands {
  public:
    void Add(rlim_t kib, const QString& outcome) {
        if (bands_.empty() || bands_.back().Outcome != outcome)
            bands_.push_back({kib, kib, outcome});
        bands_.back().Last = kib;
    }
    QString Text() const {
        QString text = "limit (KiB) | outcome";
        for (const Band& band : bands_) {
            text += QString("\n%1 to %2 | %3").arg(band.First).arg(band.Last).arg(band.Outcome);
        }
        return text;
    }

  private:
    struct Band {
        rlim_t First, Last;
        QString Outcome;
    };
    std::vector<Band> bands_;
};

/// One program and what it is given.
struct Sweep {
    QString Program;
    std::string Instance;
    QStringList Arguments;
    /// The status of a run whose window closed when asked.
    int ClosedStatus;
};

}  // namespace

Q_DECLARE_METATYPE(Sweep)

namespace {

class TestMemoryUnderX : public QObject {
    Q_OBJECT

    /// Held for all cases: a server whose last client leaves resets itself, and refuses the
    /// clients that come during the reset.
    std::unique_ptr<XDisplay> keepAlive_;
    QTemporaryDir folder_;

    /// The lowest limit, to 64 KiB, at which the dynamic loader can map the program.
    rlim_t LoaderMinimumKiB(const Sweep& sweep) {
        rlim_t refused = 16 << 10;
        rlim_t started = 1 << 20;
        while (started - refused > 64) {
            const rlim_t middle = (refused + started) / 2;
            const LimitedRun run =
                RunUnder(sweep.Program, sweep.Instance, sweep.Arguments, folder_.path(), middle);
            (run.Status == 127 ? refused : started) = middle;
        }
        return started;
    }

  private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) return;
        keepAlive_ = std::make_unique<XDisplay>();
        // The programs keep the open dialog's folder in the user's settings: here, not there.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder_.filePath("config")));
        const std::string wav = folder_.filePath("a.wav").toStdString();
        fixture::WriteSound(wav, fixture::Stereo(8192, {0.5, 40, 4096, 0}, {0.25, 90, 4096, 0}), 2,
                            8000);
        QProcess wavspec;
        wavspec.setWorkingDirectory(folder_.path());
        wavspec.start(WAVSPEC_PATH, {"a.wav", "-F", "-N", "4096", "-W", "hanning"});
        QVERIFY(wavspec.waitForFinished());
        QCOMPARE(wavspec.exitCode(), 0);
    }

    void cleanupTestCase() { keepAlive_.reset(); }

    void init() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer needs more address space");
#endif
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display (run under xvfb-run)");
        QVERIFY(keepAlive_->Connected());
    }

    void endsWithAWindowOrNotEnoughMemory_data() {
        QTest::addColumn<Sweep>("sweep");
        QTest::newRow("the form") << Sweep{WAVSPECGUI_PATH, "wavspecgui", {}, 0};
        QTest::newRow("the view of a report")
            << Sweep{WAVSPEC_VIEW_PATH, "wavspec-view", {"a.wav.txt"}, 0};
        QTest::newRow("the view of a recording")
            << Sweep{WAVSPEC_VIEW_PATH, "wavspec-view", {"a.wav", "-N", "4096"}, 0};
    }

    void endsWithAWindowOrNotEnoughMemory() {
        QFETCH(Sweep, sweep);
        // Just above the loader's minimum the libraries' start-up code runs short, in bands a
        // few tens of KiB wide: fine steps there, coarser ones over the toolkit's start and
        // the window's, to past where the window programs hung before.
        const rlim_t minimum = LoaderMinimumKiB(sweep);
        std::vector<rlim_t> limits;
        for (rlim_t kib = minimum - 64; kib < minimum + 1024; kib += 64) limits.push_back(kib);
        for (rlim_t kib = minimum + 1024; kib < minimum + 81920; kib += 4096) limits.push_back(kib);
        for (rlim_t kib = minimum + 81920; kib <= minimum + 327680; kib += 16384)
            limits.push_back(kib);

        bool sawLoader = false, sawShortage = false, sawWindow = false;
        Bands bands;
        for (const rlim_t kib : limits) {
            const QString where =
                QString("address space %1 KiB, the loader's minimum %2 KiB").arg(kib).arg(minimum);
            const LimitedRun run =
                RunUnder(sweep.Program, sweep.Instance, sweep.Arguments, folder_.path(), kib);
            const QString seen = where + ": status " + QString::number(run.Status) + ", " + run.Err;
            QVERIFY2(!run.Hung, qPrintable("hung at " + seen));
            QVERIFY2(!run.Crashed, qPrintable("crashed at " + seen));
            bands.Add(kib, Outcome(run));
            if (run.Status == 127) {
                // The dynamic loader could not map the program; nothing of it ran.
                QVERIFY2(!run.Err.isEmpty(), qPrintable(seen));
                sawLoader = true;
            } else if (!run.Shown) {
                QVERIFY2(run.Status == 1 && run.Err.contains("not enough memory"),
                         qPrintable(seen));
                sawShortage = true;
            } else {
                // A window that closed when asked: a working one, or one whose load said that
                // memory was short.
                QVERIFY2(run.Status == sweep.ClosedStatus ||
                             (run.Status == 1 && run.Err.contains("not enough memory")),
                         qPrintable(seen));
                sawWindow = sawWindow || run.Status == sweep.ClosedStatus;
            }
        }
        qInfo("%s", qPrintable(bands.Text()));
        // The sweep reaches from the loader's refusal through a shortage to a working window.
        QVERIFY(sawLoader);
        QVERIFY(sawShortage);
        QVERIFY(sawWindow);
    }
};

}  // namespace

QTEST_GUILESS_MAIN(TestMemoryUnderX)
#include "memory_under_x_test.moc"
