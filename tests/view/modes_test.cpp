// The measurement modes of wavspec-view in-process on the offscreen platform: what each measures
// against the measurement layer on the tool bars' settings, which layer it measures, a stale
// result dropped, the delay compensated, and the exports against wavspec-measure's CSV.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

#include "measurement/average.h"
#include "measurement/levels.h"
#include "measurement/response.h"
#include "tests/support/subprocess.h"
#include "tests/support/wav_fixture.h"
#include "view/average_view.h"
#include "view/main_window.h"
#include "view/mode_host.h"
#include "view/response_view.h"

namespace {

/// Frames of channel 2's delay behind channel 1 in the fixture.
constexpr int FixtureDelay = 12;

/// Two seconds at 48 kHz: white noise on channel 1, and on channel 2 half of it FixtureDelay
/// frames later with a little noise of its own, so that the coherence is high but below 1.
std::vector<double> DelayedNoise() {
    std::mt19937 random(27);
    std::normal_distribution<double> noise(0, 0.1);
    const int frames = 96000;
    std::vector<double> left(frames);
    for (double& v : left) v = noise(random);
    std::vector<double> interleaved;
    for (int j = 0; j < frames; ++j) {
        const double delayed = j >= FixtureDelay ? left[j - FixtureDelay] : 0;
        interleaved.push_back(left[j]);
        interleaved.push_back(0.5 * delayed + 0.05 * noise(random));
    }
    return interleaved;
}

/// Whether two series hold the same doubles, NaN matching NaN.
bool SameValues(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (std::isnan(a[k]) && std::isnan(b[k])) continue;
        if (a[k] != b[k]) return false;
    }
    return true;
}

/// The lines of a CSV text that are rows or the header, without comment lines.
std::vector<std::string> CsvRows(const std::string& text) {
    std::vector<std::string> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with('#')) rows.push_back(line);
    }
    return rows;
}

QSpinBox* SpinBoxNamed(QWidget* window, const QString& accessibleName) {
    for (QSpinBox* box : window->findChildren<QSpinBox*>()) {
        if (box->accessibleName() == accessibleName || box->objectName() == accessibleName) {
            return box;
        }
    }
    return nullptr;
}

class TestViewModes : public QObject {
    Q_OBJECT

  private:
    fixture::TempDir dir_;
    std::string wav_;
    std::unique_ptr<view::MainWindow> window_;

    void MakeWindow(const view::RecordingOptions& options) {
        window_ = std::make_unique<view::MainWindow>(options);
        window_->SetMessageBoxes(false);
        window_->show();
    }
    void OpenAndWait(const std::string& path) {
        window_->Open({path});
        QTRY_VERIFY_WITH_TIMEOUT(!window_->Loading(), 60000);
    }
    void WaitForMeasurement() { QTRY_VERIFY_WITH_TIMEOUT(!window_->Modes()->Measuring(), 60000); }
    view::AverageView* Average() const {
        return dynamic_cast<view::AverageView*>(window_->Modes()->ViewOf(view::Mode::Average));
    }
    view::ResponseView* Response() const {
        return dynamic_cast<view::ResponseView*>(window_->Modes()->ViewOf(view::Mode::Response));
    }

  private slots:
    void initTestCase() {
        wav_ = dir_.File("noise.wav");
        fixture::WriteSound(wav_, DelayedNoise(), 2, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    }
    void cleanup() { window_.reset(); }

    void windowsOfTheMeasurements_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("measured");
        QTest::addColumn<int>("periodic");
        QTest::newRow("none is rectangular")
            << static_cast<int>(WindowKind::None) << true
            << static_cast<int>(report::PeriodicWindowKind::Rectangular);
        QTest::newRow("hamming") << static_cast<int>(WindowKind::Hamming) << true
                                 << static_cast<int>(report::PeriodicWindowKind::Hamming);
        QTest::newRow("hanning is hann") << static_cast<int>(WindowKind::Hanning) << true
                                         << static_cast<int>(report::PeriodicWindowKind::Hann);
        QTest::newRow("triangular is none")
            << static_cast<int>(WindowKind::Triangular) << false << 0;
        QTest::newRow("welch is none") << static_cast<int>(WindowKind::Welch) << false << 0;
    }
    void windowsOfTheMeasurements() {
        QFETCH(int, kind);
        const auto periodic = view::PeriodicOf(static_cast<WindowKind>(kind));
        QTEST(periodic.has_value(), "measured");
        if (periodic) QTEST(static_cast<int>(periodic->Kind), "periodic");
    }

    /// Which layer a mode measures, by the layers' kinds and the selected one.
    void requestMeasuresTheRightLayer_data() {
        QTest::addColumn<QList<bool>>("recordings");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("note");
        const int hann = static_cast<int>(WindowKind::Hanning);
        QTest::newRow("no layer") << QList<bool>{} << -1 << hann << ""
                                  << "Open a recording";
        QTest::newRow("reports only") << QList<bool>{false, false} << 1 << hann << ""
                                      << "needs a recording";
        QTest::newRow("the selected recording")
            << QList<bool>{true, true, false} << 0 << hann << "layer0"
            << "";
        QTest::newRow("a report selected: the newest recording")
            << QList<bool>{true, true, false} << 2 << hann << "layer1"
            << "";
        QTest::newRow("a window the measurements lack")
            << QList<bool>{true} << 0 << static_cast<int>(WindowKind::Triangular) << ""
            << "triangular";
    }
    void requestMeasuresTheRightLayer() {
        QFETCH(QList<bool>, recordings);
        QFETCH(int, current);
        QFETCH(int, window);
        view::Layers layers;
        for (qsizetype i = 0; i < recordings.size(); ++i) {
            const std::string name = "layer" + std::to_string(i);
            layers.push_back(std::make_unique<view::Layer>(name, name, report::Report{},
                                                           view::BinColumns{}, nullptr));
            if (recordings[i]) layers.back()->Recorded = view::RecordedSpan{};
        }
        const view::ModeRequest request = view::RequestFor(
            layers, current,
            {{.FFTsize = 4096, .Window = static_cast<WindowKind>(window), .StartSeconds = 0.5},
             25,
             measurement::Averaging::Median});
        QFETCH(QString, note);
        QFETCH(QString, path);
        QVERIFY2(note.isEmpty() ? request.Note.isEmpty() : request.Note.contains(note),
                 qPrintable(request.Note));
        if (!note.isEmpty()) return;
        QCOMPARE(QString::fromStdString(request.Settings.Path), path);
        QCOMPARE(request.Settings.Segment, 4096);
        QCOMPARE(request.Settings.Overlap, 1024);
        QCOMPARE(request.Settings.Span.StartSeconds, 0.5);
        QCOMPARE(request.Settings.Average, measurement::Averaging::Median);
    }

    /// Each mode's values are the measurement layer's on the settings of the tool bars.
    void modesGiveTheMeasurementLayersValues_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("overlap");
        QTest::addColumn<int>("averaging");
        const int average = static_cast<int>(view::Mode::Average);
        const int response = static_cast<int>(view::Mode::Response);
        QTest::newRow("average, hann, mean")
            << average << 4096 << static_cast<int>(WindowKind::Hanning) << 50 << 0;
        QTest::newRow("average, rectangular, median, no overlap")
            << average << 2048 << static_cast<int>(WindowKind::None) << 0 << 1;
        QTest::newRow("response, hann, mean")
            << response << 4096 << static_cast<int>(WindowKind::Hanning) << 50 << 0;
        QTest::newRow("response, hamming, median, 75 %")
            << response << 1024 << static_cast<int>(WindowKind::Hamming) << 75 << 1;
    }
    void modesGiveTheMeasurementLayersValues() {
        QFETCH(int, mode);
        QFETCH(int, size);
        QFETCH(int, window);
        QFETCH(int, overlap);
        QFETCH(int, averaging);
        MakeWindow({.FFTsize = size, .Window = static_cast<WindowKind>(window)});
        OpenAndWait(wav_);
        SpinBoxNamed(window_.get(), "overlap")->setValue(overlap);
        window_->findChild<QComboBox*>("averaging")->setCurrentIndex(averaging);
        window_->SetMode(static_cast<view::Mode>(mode));
        WaitForMeasurement();

        measurement::WelchSettings settings;
        settings.Path = wav_;
        settings.Segment = size;
        settings.Overlap = size * overlap / 100;
        settings.Window = *view::PeriodicOf(static_cast<WindowKind>(window));
        settings.Average =
            averaging == 0 ? measurement::Averaging::Mean : measurement::Averaging::Median;
        measurement::Failure failure;
        if (static_cast<view::Mode>(mode) == view::Mode::Average) {
            measurement::AverageResult expected;
            QVERIFY(measurement::MeasureAverage(settings, measurement::Scale::Spectrum, 0, expected,
                                                failure));
            const view::AverageModeResult* shown = Average()->Result();
            QVERIFY(shown != nullptr);
            QCOMPARE(shown->Average.Facts.Segments, expected.Facts.Segments);
            for (std::size_t c = 0; c < 2; ++c) {
                QVERIFY(SameValues(shown->Average.Power[c], expected.Power[c]));
                QCOMPARE(shown->Levels[c][10], measurement::LevelDb(expected.Power[c][10]));
            }
            return;
        }
        measurement::ResponseResult expected;
        QVERIFY(measurement::MeasureResponse(settings, {}, expected, failure));
        const view::ResponseModeResult* shown = Response()->Result();
        QVERIFY(shown != nullptr);
        QVERIFY(SameValues(shown->Response.MagnitudeDb, expected.MagnitudeDb));
        QVERIFY(SameValues(shown->Response.PhaseDeg, expected.PhaseDeg));
        QVERIFY(SameValues(shown->Response.Coherence, expected.Coherence));
        QCOMPARE(shown->Response.DelaySamples, expected.DelaySamples);
    }

    void aSettingChangedMidwayDropsTheStaleResult() {
        MakeWindow({.FFTsize = 1024, .Window = WindowKind::Hanning});
        OpenAndWait(wav_);
        window_->SetMode(view::Mode::Average);
        SpinBoxNamed(window_.get(), "FFT size of the selected recording")->setValue(8192);
        WaitForMeasurement();
        QVERIFY(Average()->Result() != nullptr);
        QCOMPARE(Average()->Result()->Average.Facts.Segment, 8192);
    }

    void aReportLayerOnlySaysWhatTheModeNeeds() {
        MakeWindow({.FFTsize = 1024});
        window_->SetMode(view::Mode::Response);
        QVERIFY(window_->Modes()->NoteOf(view::Mode::Response).contains("Open a recording"));
        QVERIFY(Response()->Result() == nullptr);
    }

    void aFailedMeasurementIsSaidOnce() {
        // One segment of the file gives no response: the block of that size is analysed, the
        // response is refused.
        MakeWindow({.FFTsize = 1024, .Window = WindowKind::Hanning});
        OpenAndWait(wav_);
        SpinBoxNamed(window_.get(), "FFT size of the selected recording")->setValue(1 << 16);
        window_->SetMode(view::Mode::Response);
        QTRY_VERIFY(!window_->Loading());
        WaitForMeasurement();
        QVERIFY(Response()->Result() == nullptr);
        const QString note = window_->Modes()->NoteOf(view::Mode::Response);
        QVERIFY2(note.contains("noise.wav"), qPrintable(note));
        QCOMPARE(QString::fromStdString(window_->LastMessage()), note);
    }

    void compensatingTheDelayAlignsTheChannels() {
        MakeWindow({.FFTsize = 4096, .Window = WindowKind::Hanning});
        OpenAndWait(wav_);
        window_->SetMode(view::Mode::Response);
        WaitForMeasurement();
        QVERIFY(Response()->Result() != nullptr);
        QVERIFY(std::fabs(Response()->Result()->Response.DelaySamples - FixtureDelay) < 0.5);
        QVERIFY(Response()->DelayLabel()->isVisibleTo(window_.get()));
        Response()->CompensateButton()->click();
        WaitForMeasurement();
        QCOMPARE(Response()->Result()->Response.Shift, int64_t{FixtureDelay});
        QVERIFY2(Response()->DelayLabel()->text().contains("aligned by 12 samples"),
                 qPrintable(Response()->DelayLabel()->text()));
        window_->SetMode(view::Mode::Average);
        QVERIFY(!Response()->DelayLabel()->isVisibleTo(window_.get()));
    }

    void pointerReadoutGoesToTheStatusBar() {
        MakeWindow({.FFTsize = 4096, .Window = WindowKind::Hanning});
        OpenAndWait(wav_);
        window_->SetMode(view::Mode::Response);
        WaitForMeasurement();
        Response()->Plot()->SetCursor(100);
        const QString text = window_->statusBar()->currentMessage();
        // Half the amplitude 12 frames later: about -6 dB, and -105.5 degrees at 1171.875 Hz.
        QVERIFY2(text.startsWith("1171.875 Hz   magnitude -6.") && text.contains("phase -10"),
                 qPrintable(text));
    }

    /// The exports: CSV rows exactly as wavspec-measure writes them on the same settings, and
    /// pictures of the export size.
    void exportsMatchTheMeasurementProgram_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("command");
        QTest::newRow("average") << static_cast<int>(view::Mode::Average) << "average";
        QTest::newRow("response") << static_cast<int>(view::Mode::Response) << "response";
    }
    void exportsMatchTheMeasurementProgram() {
        QFETCH(int, mode);
        QFETCH(QString, command);
        MakeWindow({.FFTsize = 2048, .Window = WindowKind::Hanning});
        OpenAndWait(wav_);
        window_->SetMode(static_cast<view::Mode>(mode));
        WaitForMeasurement();
        const std::string ours = dir_.File(command.toStdString() + "-view.csv");
        const std::string theirs = dir_.File(command.toStdString() + "-measure.csv");
        QVERIFY(window_->Export(ours));
        const fixture::ProcessResult run =
            fixture::RunProcess(WAVSPEC_MEASURE_PATH,
                                {"wavspec-measure", command.toStdString(), "-N", "2048",
                                 "--overlap", "50", "-W", "hann", "-q", "-o", theirs, wav_},
                                dir_.Path().string());
        QVERIFY2(run.Status == 0, run.Err.c_str());
        const std::vector<std::string> expected = CsvRows(fixture::ReadText(theirs));
        QVERIFY(expected.size() == 1026);
        QVERIFY(CsvRows(fixture::ReadText(ours)) == expected);
        const std::string png = dir_.File(command.toStdString() + ".png");
        QVERIFY(window_->Export(png));
        QCOMPARE(QImage(QString::fromStdString(png)).size(), QSize(1600, 1000));
        const std::string svg = dir_.File(command.toStdString() + ".svg");
        QVERIFY(window_->Export(svg));
        QVERIFY(fixture::ReadText(svg).find("<svg") != std::string::npos);
    }

    /// A mode's export that cannot be made says why after the file's name, and leaves no file
    /// behind.
    void refusedExportsNameTheFile_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("measured");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        const int average = static_cast<int>(view::Mode::Average);
        const int response = static_cast<int>(view::Mode::Response);
        const int spectrogram = static_cast<int>(view::Mode::Spectrogram);
        const int bands = static_cast<int>(view::Mode::Bands);
        const QString missing = QString::fromLatin1(std::strerror(ENOENT));
        QTest::newRow("average before a measurement") << average << false << "unmeasured.png"
                                                      << "there is no averaged spectrum to export";
        QTest::newRow("response before a measurement") << response << false << "unmeasured.csv"
                                                       << "there is no response to export";
        QTest::newRow("spectrogram before a measurement")
            << spectrogram << false << "unmeasured.png"
            << "there is no spectrogram to export";
        QTest::newRow("bands before a measurement") << bands << false << "unmeasured.csv"
                                                    << "there are no band levels to export";
        QTest::newRow("average as a bitmap") << average << true << "average.bmp"
                                             << "the name must end in .png, .svg or .csv";
        QTest::newRow("average CSV in a missing folder")
            << average << true << "missing/average.csv" << missing;
        QTest::newRow("response picture in a missing folder")
            << response << true << "missing/response.svg" << missing;
    }
    void refusedExportsNameTheFile() {
        QFETCH(int, mode);
        QFETCH(bool, measured);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        MakeWindow({.FFTsize = 2048, .Window = WindowKind::Hanning});
        if (measured) {
            OpenAndWait(wav_);
            window_->SetMode(static_cast<view::Mode>(mode));
            WaitForMeasurement();
        }
        const std::string path = dir_.File(name.toStdString());
        std::string message;
        QVERIFY(!window_->Modes()->ViewOf(static_cast<view::Mode>(mode))->Export(path, message));
        QCOMPARE(QString::fromStdString(message), QString::fromStdString(path) + ": " + reason);
        QVERIFY(!std::filesystem::exists(path));
    }
};

}  // namespace

QTEST_MAIN(TestViewModes)
#include "modes_test.moc"
