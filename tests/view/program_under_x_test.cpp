// The real wavspec-view under an X server, driven as a user would with XTEST: on a report of
// wavspec and on the recording itself, the pointer's readout, wheel zoom, drag pan and the
// cursor keys, each readout checked against wavspec's own line for that bin. The readout is read
// through the clipboard (Edit > Copy readout), as a user would take it elsewhere.
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "tests/support/report_lines.h"
#include "tests/support/subprocess.h"
#include "tests/support/wav_fixture.h"
#include "tests/view/x_pointer.h"
#include "tests/window/x11_close.h"

namespace {

constexpr uint32_t RightKeysym = 0xff53, EscapeKeysym = 0xff1b;

bool WaitFor(const std::function<bool()>& condition, int ms = 20000) {
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(20);
    }
    return true;
}

/// The data-log lines of the report at path, indexed by bin (empty for bins without one).
std::vector<std::string> LinesByBin(const std::string& path) {
    std::vector<std::string> lines;
    for (const std::string& line : fixture::SplitLines(fixture::ReadText(path))) {
        if (line.find(" A1=") == std::string::npos) continue;
        const int bin = std::stoi(line.substr(0, line.find(':')));
        if (static_cast<int>(lines.size()) <= bin) lines.resize(static_cast<std::size_t>(bin) + 1);
        lines[static_cast<std::size_t>(bin)] = line;
    }
    return lines;
}

/// The bin a readout names; -1 for none.
int BinOf(const QString& readout) {
    const QRegularExpressionMatch match = QRegularExpression("^bin (\\d+)  ").match(readout);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

/// What the readout must say of the report's line: every field as printed, in order.
QString ExpectedStart(const std::string& line) {
    auto field = [&](const std::string& key, const std::string& next) {
        const std::size_t begin = line.find(key) + key.size();
        const std::size_t end = next.empty() ? line.size() : line.find(next, begin);
        return QString::fromStdString(line.substr(begin, end - begin)).trimmed();
    };
    const QString bin = QString::fromStdString(line.substr(0, line.find(':'))).trimmed();
    return "bin " + bin + "  F=" + field(": F=", " A1=") + " Hz  A1=" + field(" A1=", " A2=");
}

class TestViewProgram : public QObject {
    Q_OBJECT

  private:
    fixture::TempDir dir_;
    std::string wav_, report_;
    std::vector<std::string> lines_;
    XDisplay display_;
    XPointer pointer_;
    QProcess program_;
    QRect window_;

    /// The readout of the running program, copied to the clipboard with Edit > Copy readout.
    QString Readout() {
        QGuiApplication::clipboard()->clear();
        display_.PressKey('e', true);
        QTest::qWait(150);
        display_.PressKey('c');
        QString text;
        WaitFor(
            [&] {
                text = QGuiApplication::clipboard()->text();
                return !text.isEmpty();
            },
            5000);
        return text;
    }

    void CheckReadout(const QString& readout) {
        const int bin = BinOf(readout);
        QVERIFY2(bin > 0 && bin < static_cast<int>(lines_.size()), qPrintable(readout));
        const std::string& line = lines_[static_cast<std::size_t>(bin)];
        QVERIFY2(!line.empty(), qPrintable(readout));
        QVERIFY2(readout.startsWith(ExpectedStart(line)),
                 qPrintable(readout + "\n" + QString::fromStdString(line)));
        for (const char* key : {" A2=", " Fi1=", " Fi2=", " dFi="}) {
            const std::size_t begin = line.find(key) + std::strlen(key);
            std::size_t end = line.find(' ', line.find_first_not_of(' ', begin));
            const QString value =
                QString::fromStdString(
                    line.substr(begin, end == std::string::npos ? std::string::npos : end - begin))
                    .trimmed();
            QVERIFY2(readout.contains(QString(key).trimmed() + value),
                     qPrintable(readout + " lacks " + value));
        }
    }

    /// The point a fraction across and down the window, inside the level panel.
    QPoint At(double across, double down) const {
        return {window_.left() + static_cast<int>(window_.width() * across),
                window_.top() + static_cast<int>(window_.height() * down)};
    }

    void Start(const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QT_QPA_PLATFORM");
        program_.setProcessEnvironment(environment);
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        program_.start(WAVSPEC_VIEW_PATH, arguments);
        QVERIFY(program_.waitForStarted());
        QVERIFY(WaitFor([&] {
            const auto shown = display_.ShownWindowsOf("wavspec-view");
            if (shown.empty()) return false;
            window_ = shown.front().Client;
            return true;
        }));
        QTest::qWait(1500);  // the load ends and the first readout is there
    }

    void Drive() {
        const QPoint p = At(0.3, 0.35);
        pointer_.MoveTo(p.x(), p.y());
        QTest::qWait(200);
        const QString first = Readout();
        CheckReadout(first);
        const int bin = BinOf(first);
        pointer_.MoveTo(p.x() + 60, p.y());
        QTest::qWait(200);
        const int before = BinOf(Readout()) - bin;
        QVERIFY(before > 0);

        // Four notches zoom around the pointer: the bin under it stays, its neighbours close in.
        pointer_.MoveTo(p.x(), p.y());
        QTest::qWait(200);
        for (int notch = 0; notch < 4; ++notch) {
            pointer_.Click(4);
            QTest::qWait(50);
        }
        QTest::qWait(300);
        const QString zoomed = Readout();
        CheckReadout(zoomed);
        QVERIFY2(std::abs(BinOf(zoomed) - bin) <= 1, qPrintable(zoomed));
        pointer_.MoveTo(p.x() + 60, p.y());
        QTest::qWait(200);
        const int after = BinOf(Readout()) - bin;
        QVERIFY2(after * 2 <= before, qPrintable(QString("%1 %2").arg(before).arg(after)));

        // A drag to the left brings higher bins under the pointer.
        pointer_.MoveTo(p.x(), p.y());
        QTest::qWait(100);
        pointer_.Button(1, true);
        for (int step = 1; step <= 10; ++step) {
            pointer_.MoveTo(p.x() - 12 * step, p.y());
            QTest::qWait(20);
        }
        pointer_.Button(1, false);
        pointer_.MoveTo(p.x(), p.y());
        QTest::qWait(200);
        const QString panned = Readout();
        CheckReadout(panned);
        QVERIFY2(BinOf(panned) > bin + 1, qPrintable(panned));

        // Right steps the cursor one bin.
        display_.PressKey(RightKeysym);
        QTest::qWait(200);
        const QString stepped = Readout();
        CheckReadout(stepped);
        QCOMPARE(BinOf(stepped), BinOf(panned) + 1);
    }

    void Stop() {
        display_.RequestCloseOfWindowsNamed("wavspec-view");
        QVERIFY(program_.waitForFinished(10000));
        QCOMPARE(program_.exitCode(), 0);
    }

  private slots:
    void initTestCase() {
        QVERIFY(display_.Connected() && pointer_.Connected());
        wav_ = dir_.File("tones.wav");
        // A tone on each channel; the quantisation noise of 16 bits puts every bin above the
        // report's threshold, so that every bin has a line.
        fixture::WriteSound(wav_, fixture::Stereo(8192, {0.5, 300.25, 4096}, {0.25, 301.5, 4096}),
                            2, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        const fixture::ProcessResult run = fixture::RunProcess(
            WAVSPEC_PATH, {"wavspec", wav_, "-F", "-N", "4096", "-W", "hanning"},
            dir_.Path().string());
        QCOMPARE(run.Status, 0);
        report_ = wav_ + ".txt";
        lines_ = LinesByBin(report_);
        QVERIFY(lines_.size() > 1000);
    }

    void readoutOfAReportIsItsLine() {
        Start({QString::fromStdString(report_)});
        Drive();
        Stop();
    }

    void readoutOfARecordingIsWavspecsLine() {
        Start({QString::fromStdString(wav_), "-N", "4096", "-W", "hanning"});
        Drive();
        Stop();
    }

    void unopenableFileFailsAfterItsMessage() {
        Start({QString::fromStdString(dir_.File("missing.txt"))});
        // The message box has the focus; Escape dismisses it, then the window closes.
        display_.PressKey(EscapeKeysym);
        QTest::qWait(300);
        display_.RequestCloseOfWindowsNamed("wavspec-view");
        QVERIFY(program_.waitForFinished(10000));
        QCOMPARE(program_.exitCode(), 1);
    }
};

}  // namespace

QTEST_MAIN(TestViewProgram)
#include "program_under_x_test.moc"
