// The real wavspec-view under an X server with a window manager (which gives its window the
// keyboard), driven as a user would with XTEST: on a report of wavspec and on the recording
// itself, the pointer's readout through wheel, drag, rubber band, keys and resets, each readout
// checked against wavspec's own line for that bin; a peak row activated, a layer hidden and the
// view exported through the save dialog. The readout is read through the clipboard (Edit > Copy
// readout), as a user would take it elsewhere.
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "tests/support/csv_comments.h"
#include "tests/support/report_lines.h"
#include "tests/support/subprocess.h"
#include "tests/support/wav_fixture.h"
#include "tests/window/x_pointer.h"
#include "tests/window/x11_close.h"

namespace {

constexpr uint32_t RightKeysym = 0xff53, LeftKeysym = 0xff51, HomeKeysym = 0xff50,
                   ReturnKeysym = 0xff0d, EscapeKeysym = 0xff1b, SpaceKeysym = 0x20;
constexpr uint8_t LeftButton = 1, RightButton = 3, WheelUp = 4;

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
    std::string wav_, report_, copy_;
    std::vector<std::string> lines_;
    XDisplay display_;
    XPointer pointer_;
    /// The window manager, for all cases.
    QProcess manager_;
    std::unique_ptr<QProcess> program_;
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

    /// The readout with the pointer at p.
    QString ReadoutAt(QPoint p) {
        pointer_.MoveTo(p.x() + 1, p.y());
        QTest::qWait(50);
        pointer_.MoveTo(p.x(), p.y());
        QTest::qWait(200);
        return Readout();
    }

    /// Sends key, with Alt held when alt is set, and lets the program act on it.
    void Press(uint32_t keysym, bool alt = false) {
        display_.PressKey(keysym, alt);
        QTest::qWait(250);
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

    /// How many bins lie under 60 pixels to the right of p.
    int BinsAcross(QPoint p) {
        const int here = BinOf(ReadoutAt(p));
        return BinOf(ReadoutAt(p + QPoint(60, 0))) - here;
    }

    /// The point a fraction across and down the window, inside the level panel.
    QPoint At(double across, double down) const {
        return {window_.left() + static_cast<int>(window_.width() * across),
                window_.top() + static_cast<int>(window_.height() * down)};
    }

    std::size_t ShownWindows() { return display_.ShownWindowsOf("wavspec-view").size(); }

    /// Starts the program with arguments on the display (not on the tests' own platform).
    void Launch(const QStringList& arguments) {
        program_ = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QT_QPA_PLATFORM");
        program_->setProcessEnvironment(environment);
        program_->setProcessChannelMode(QProcess::ForwardedChannels);
        program_->start(WAVSPEC_VIEW_PATH, arguments);
        QVERIFY(program_->waitForStarted());
    }

    /// Starts the program and waits until the manager has framed its window, and so given it
    /// the keyboard.
    void LaunchFramed(const QStringList& arguments) {
        Launch(arguments);
        QVERIFY(WaitFor([&] {
            const auto shown = display_.ShownWindowsOf("wavspec-view");
            if (shown.empty() || shown.front().Client == shown.front().Outer) return false;
            window_ = shown.front().Client;
            return true;
        }));
    }

    void Start(const QStringList& arguments) {
        LaunchFramed(arguments);
        // The loads end before the first readout can name a bin.
        QVERIFY(WaitFor([&] { return BinOf(ReadoutAt(At(0.3, 0.35))) > 0; }));
    }

    /// Exports the view through File > Export view... to path, typed into the save dialog.
    void ExportTo(const std::string& path) {
        Press('f', true);
        Press('e');
        QVERIFY(WaitFor([&] { return ShownWindows() > 1; }));
        QTest::qWait(300);
        display_.Type(path);
        // The dialog may first go to the folder the name is in, then save there.
        for (int tries = 0; tries < 3 && ShownWindows() > 1; ++tries) {
            Press(ReturnKeysym);
            WaitFor([&] { return ShownWindows() == 1; }, 1500);
        }
        QVERIFY(WaitFor([&] { return ShownWindows() == 1 && std::filesystem::exists(path); }));
    }

    /// Every way of moving the frequency axis, with the pointer's readout after each.
    void Drive() {
        const QPoint p = At(0.3, 0.35);
        const QString first = ReadoutAt(p);
        CheckReadout(first);
        const int bin = BinOf(first);
        const int across = BinsAcross(p);
        QVERIFY(across > 0);

        // Four notches zoom around the pointer: the bin under it stays, its neighbours close in.
        pointer_.MoveTo(p.x(), p.y());
        QTest::qWait(100);
        for (int notch = 0; notch < 4; ++notch) {
            pointer_.Click(WheelUp);
            QTest::qWait(50);
        }
        QTest::qWait(300);
        const QString zoomed = ReadoutAt(p);
        CheckReadout(zoomed);
        QVERIFY2(std::abs(BinOf(zoomed) - bin) <= 1, qPrintable(zoomed));
        const int zoomedAcross = BinsAcross(p);
        QVERIFY2(zoomedAcross * 2 <= across,
                 qPrintable(QString("%1 %2").arg(across, zoomedAcross)));

        // A drag to the left brings higher bins under the pointer.
        pointer_.MoveTo(p.x(), p.y());
        pointer_.Button(LeftButton, true);
        for (int step = 1; step <= 10; ++step) {
            pointer_.MoveTo(p.x() - 12 * step, p.y());
            QTest::qWait(20);
        }
        pointer_.Button(LeftButton, false);
        const QString panned = ReadoutAt(p);
        CheckReadout(panned);
        QVERIFY2(BinOf(panned) > bin + 1, qPrintable(panned));

        // Right and Left step the cursor one bin.
        Press(RightKeysym);
        const QString stepped = Readout();
        CheckReadout(stepped);
        QCOMPARE(BinOf(stepped), BinOf(panned) + 1);
        Press(LeftKeysym);
        Press(LeftKeysym);
        QCOMPARE(BinOf(Readout()), BinOf(panned) - 1);

        // Home shows every bin again, and so the pointer's first bin.
        Press(HomeKeysym);
        QCOMPARE(BinOf(ReadoutAt(p)), bin);

        // '=' zooms in around the cursor from the keyboard, as far as the wheel's notches.
        for (int press = 0; press < 4; ++press) Press('=');
        QVERIFY2(BinsAcross(p) * 2 <= across, qPrintable(QString::number(across)));

        // A rubber band drawn with the right button spans the panel afterwards; a double click
        // shows every bin again.
        Press(HomeKeysym);
        pointer_.MoveTo(p.x(), p.y());
        pointer_.Button(RightButton, true);
        for (int step = 1; step <= 10; ++step) {
            pointer_.MoveTo(p.x() + 10 * step, p.y() + 5 * step);
            QTest::qWait(20);
        }
        pointer_.Button(RightButton, false);
        QTest::qWait(200);
        QVERIFY2(BinsAcross(p) * 4 <= across, qPrintable(QString::number(across)));
        pointer_.MoveTo(p.x(), p.y());
        pointer_.Click(LeftButton);
        pointer_.Click(LeftButton);
        QTest::qWait(200);
        QCOMPARE(BinOf(ReadoutAt(p)), bin);
    }

    void Stop(int status = 0) {
        // The title names the files open, so each of the program's windows is closed by its own.
        for (const ShownWindow& window : display_.ShownWindowsOf("wavspec-view")) {
            display_.RequestCloseOfWindowsNamed(window.Title);
        }
        QVERIFY(program_->waitForFinished(10000));
        QCOMPARE(program_->exitCode(), status);
        program_.reset();
    }

  private slots:
    void initTestCase() {
        QVERIFY(display_.Connected() && pointer_.Connected());
        manager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        manager_.start(OPENBOX_PATH, {"--sm-disable"});
        QVERIFY(manager_.waitForStarted());
        QVERIFY(WaitFor([&] {
            return manager_.state() == QProcess::NotRunning || display_.HasWindowManager();
        }));
        QCOMPARE(manager_.state(), QProcess::Running);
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
        copy_ = dir_.File("copy.txt");
        std::filesystem::copy_file(report_, copy_);
    }

    void cleanup() {
        if (!program_) return;
        program_->kill();
        program_->waitForFinished(5000);
        program_.reset();
    }

    void cleanupTestCase() {
        manager_.terminate();
        manager_.waitForFinished(5000);
    }

    void readoutOfAReportFollowsTheAxis() {
        Start({QString::fromStdString(report_)});
        Drive();
        Stop();
    }

    void readoutOfARecordingFollowsTheAxis() {
        Start({QString::fromStdString(wav_), "-N", "4096", "-W", "hanning"});
        Drive();
        Stop();
    }

    void peaksLayersAndExport() {
        Start({QString::fromStdString(report_), QString::fromStdString(copy_)});
        // View > Peaks; Return on the first row, the strongest peak of channel 1, puts the
        // cursor on its bin.
        Press('v', true);
        Press('e');
        Press(ReturnKeysym);
        const QString peak = Readout();
        CheckReadout(peak);
        QCOMPARE(BinOf(peak), 300);

        // Both layers are drawn, each under its name.
        const std::string both = dir_.File("both.svg");
        ExportTo(both);
        const std::string picture = fixture::ReadText(both);
        QVERIFY(picture.find("tones.wav.txt") != std::string::npos);
        QVERIFY(picture.find("copy.txt") != std::string::npos);

        // View > Layers; Space hides the current layer, the one opened last.
        Press('v', true);
        Press('y');
        Press(SpaceKeysym);
        const std::string rows = dir_.File("visible.csv");
        ExportTo(rows);
        const std::vector<std::string> lines =
            fixture::SplitLines(fixture::AfterComments(fixture::ReadText(rows)));
        QVERIFY(lines.size() > 1000);
        for (std::size_t row = 1; row < lines.size(); ++row)
            QVERIFY2(lines[row].starts_with("tones.wav.txt,"), lines[row].c_str());
        Stop();
    }

    /// A measurement mode's readout under the pointer once its measurement is shown.
    QString ModeReadout(const QString& contains, double down = 0.45) {
        QString text;
        WaitFor([&] {
            text = ReadoutAt(At(0.3, down));
            return text.contains(contains);
        });
        return text;
    }

    void modesSwitchReadAndExport() {
        LaunchFramed(
            {QString::fromStdString(wav_), "-N", "4096", "-W", "hanning", "--mode", "average"});
        // Channel 1's tone lies at 300.25 bins of 4096, 3518.55 Hz: the readout near it names
        // both channels' levels.
        const QString average = ModeReadout(" Hz   channel 1 ");
        QVERIFY2(QRegularExpression("^\\d+\\.\\d{3} Hz   channel 1 -?\\d+\\.\\d{2} dBFS   "
                                    "channel 2 -?\\d+\\.\\d{2} dBFS$")
                     .match(average)
                     .hasMatch(),
                 qPrintable(average));
        const std::string averageCsv = dir_.File("average.csv");
        ExportTo(averageCsv);
        QVERIFY(fixture::ReadText(averageCsv)
                    .starts_with("frequency_hz,power1,power2,level1_db,level2_db\n"));
        const std::string averagePng = dir_.File("average.png");
        ExportTo(averagePng);

        // View > Response from the keyboard; its readout says the response at the pointer.
        Press('v', true);
        Press('n');
        const QString response = ModeReadout("magnitude");
        QVERIFY2(QRegularExpression("^\\d+\\.\\d{3} Hz   magnitude -?\\d+\\.\\d{2} dB   phase ")
                     .match(response)
                     .hasMatch(),
                 qPrintable(response));
        const std::string responseCsv = dir_.File("response.csv");
        ExportTo(responseCsv);
        QVERIFY(
            fixture::ReadText(responseCsv)
                .starts_with(
                    "frequency_hz,h_re,h_im,magnitude_db,phase_deg,coherence,group_delay_ms\n"));
        const std::string responseSvg = dir_.File("response.svg");
        ExportTo(responseSvg);
        QVERIFY(fixture::ReadText(responseSvg).find("tones.wav") != std::string::npos);

        // View > Spectrogram and View > Bands: each reads at the pointer and exports its grid.
        Press('v', true);
        Press('g');
        // Inside channel 1's panel, the upper one.
        const QString spectrogram = ModeReadout(" s, ", 0.3);
        QVERIFY2(QRegularExpression("^\\d+\\.\\d{3} s, \\d+\\.\\d Hz:  channel 1 ")
                     .match(spectrogram)
                     .hasMatch(),
                 qPrintable(spectrogram));
        const std::string spectrogramCsv = dir_.File("spectrogram.csv");
        ExportTo(spectrogramCsv);
        QVERIFY(fixture::ReadText(spectrogramCsv)
                    .starts_with("time_s,frequency_hz,level1_db,level2_db\n"));
        Press('v', true);
        Press('b');
        const QString bands = ModeReadout(" Hz band (");
        QVERIFY2(bands.contains("channel 2 "), qPrintable(bands));
        const std::string bandsCsv = dir_.File("bands.csv");
        ExportTo(bandsCsv);
        QVERIFY(fixture::ReadText(bandsCsv).starts_with(
            "band_hz,center_hz,lower_hz,upper_hz,level1_db,level2_db\n"));
        Stop();
    }

    void unopenableFileFailsAfterItsMessage() {
        Launch({QString::fromStdString(dir_.File("missing.txt"))});
        // The message box has the focus; Escape dismisses it, then the window closes.
        QVERIFY(WaitFor([&] { return ShownWindows() == 2; }));
        QTest::qWait(300);
        Press(EscapeKeysym);
        QVERIFY(WaitFor([&] { return ShownWindows() == 1; }));
        Stop(1);
    }
};

}  // namespace

QTEST_MAIN(TestViewProgram)
#include "program_under_x_test.moc"
