// The spectrogram and bands modes and the overview strip without the window's host: each mode's
// measurement run directly and shown, its values against the measurement layer's, its CSV
// against the measurement program's of the same file; the overview's mark, its drag and the
// window's re-analysis from the dropped start.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "measurement/bands.h"
#include "measurement/levels.h"
#include "measurement/spectrogram.h"
#include "tests/support/subprocess.h"
#include "tests/support/wav_fixture.h"
#include "view/bands_view.h"
#include "view/main_window.h"
#include "view/mode_views.h"
#include "view/overview_strip.h"
#include "view/spectrogram_view.h"

namespace {

constexpr int Rate = 48000;
constexpr int Seconds = 5;
// Channel 1 a 1 kHz tone at half scale, channel 2 a 100 Hz tone at a quarter: each channel's
// level is known, and the weightings differ by much at 100 Hz and not at all at 1 kHz.
constexpr double Amplitude1 = 0.5;
constexpr double Amplitude2 = 0.25;

measurement::WelchSettings SettingsOf(const std::string& path, int segment) {
    measurement::WelchSettings settings;
    settings.Path = path;
    settings.Segment = segment;
    settings.Overlap = segment / 2;
    return settings;
}

std::unique_ptr<view::ModeResult> Run(const view::ModeView& mode,
                                      const measurement::WelchSettings& settings) {
    measurement::Failure failure;
    auto result = mode.Measure(settings)([](double) { return true; }, failure);
    if (!result) qWarning("%s", failure.Reason.c_str());
    return result;
}

}  // namespace

class TestViewTimeModes : public QObject {
    Q_OBJECT

  private:
    fixture::TempDir dir_;
    std::string wav_;

    /// The CSV that the measurement program writes of the recording with extra options.
    QByteArray ProgramCsv(const std::vector<std::string>& options) {
        const std::string out = dir_.File("program.csv");
        std::vector<std::string> args{"wavspec-measure"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"-q", "-o", out, wav_});
        const auto run = fixture::RunProcess(WAVSPEC_MEASURE_PATH, args, dir_.Path().string());
        if (run.Status != 0) qWarning("%s", run.Err.c_str());
        return QByteArray::fromStdString(fixture::ReadText(out));
    }

  private slots:
    void initTestCase() {
        const int frames = Rate * Seconds;
        std::vector<double> interleaved(2 * static_cast<std::size_t>(frames));
        for (int j = 0; j < frames; ++j) {
            const double t = static_cast<double>(j) / Rate;
            interleaved[2 * static_cast<std::size_t>(j)] =
                Amplitude1 * std::sin(2 * std::numbers::pi * 1000 * t);
            interleaved[2 * static_cast<std::size_t>(j) + 1] =
                Amplitude2 * std::sin(2 * std::numbers::pi * 100 * t);
        }
        wav_ = dir_.File("tones.wav");
        fixture::WriteSound(wav_, interleaved, 2, Rate, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    }

    void modeViewsAreEveryMeasurementInMenuOrder() {
        QWidget parent;
        const std::vector<view::ModeView*> views = view::MakeModeViews(&parent);
        QCOMPARE(views.size(), std::size(view::AllModes) - 1);
        for (std::size_t i = 0; i < views.size(); ++i) {
            QCOMPARE(views[i]->Kind(), view::AllModes[i + 1]);
        }
    }

    void spectrogramIsTheMeasurements_data() {
        QTest::addColumn<int>("segment");
        QTest::addColumn<bool>("log");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<int>("channels");
        QTest::addColumn<double>("floor");
        // One part: the measurement's own grid, exactly, down to the quietest row.
        QTest::newRow("one part, linear") << 4096 << false << 0.0 << 2 << -1000.0;
        QTest::newRow("one part, logarithmic") << 4096 << true << 0.0 << 2 << -1000.0;
        // 1873 segments in four parts: a column's segments may differ by one from the whole
        // measurement's, which the steady 1 kHz tone leaves within hundredths of a dB in its
        // window's main lobe (above -30 dBFS); its sidelobes beat with its image at -1 kHz. Channel
        // 2's 100 Hz tone lies within a bin of DC at this segment, where it beats with its image at
        // -100 Hz from segment to segment.
        QTest::newRow("in parts") << 256 << false << 0.05 << 1 << -30.0;
    }
    void spectrogramIsTheMeasurements() {
        QFETCH(int, segment);
        QFETCH(bool, log);
        QFETCH(double, tolerance);
        QFETCH(int, channels);
        QFETCH(double, floor);
        view::SpectrogramView view;
        view.resize(900, 600);
        view.SetLogFrequency(log);
        const auto settings = SettingsOf(wav_, segment);
        view.Show(Run(view, settings));
        measurement::SpectrogramResult expected;
        measurement::Failure failure;
        QVERIFY(
            measurement::MeasureSpectrogram(settings, view.PictureSettings(), expected, failure));
        for (int column = 0; column < expected.Columns; column += 7) {
            for (int row = 0; row < expected.Rows; row += 5) {
                for (int channel = 1; channel <= channels; ++channel) {
                    const double want = measurement::LevelDb(
                        expected.Power[channel - 1][column * expected.Rows + row]);
                    const double got =
                        view.LevelAt(channel, expected.TimeS[column], expected.RowHz[row]);
                    if (want > floor && std::abs(got - want) > tolerance) {
                        QFAIL(qPrintable(QStringLiteral("column %1 row %2 channel %3: %4 for %5")
                                             .arg(column)
                                             .arg(row)
                                             .arg(channel)
                                             .arg(got)
                                             .arg(want)));
                    }
                }
            }
        }
    }

    void spectrogramCsvIsTheProgramsCsv() {
        view::SpectrogramView view;
        view.resize(900, 600);
        view.Show(Run(view, SettingsOf(wav_, 4096)));
        const std::string path = dir_.File("view.csv");
        std::string message;
        QVERIFY2(view.Export(path, message), message.c_str());
        const auto picture = view.PictureSettings();
        const QByteArray program =
            ProgramCsv({"spectrogram", "-N", "4096", "--width", std::to_string(picture.Columns),
                        "--height", std::to_string(picture.Rows)});
        QVERIFY(!program.isEmpty());
        QCOMPARE(QByteArray::fromStdString(fixture::ReadText(path)), program);
    }

    void spectrogramZoomMeasuresTheSpanAgain() {
        view::SpectrogramView view;
        view.resize(900, 600);
        view.Show(Run(view, SettingsOf(wav_, 1024)));
        const double whole = view.Span().EndS - view.Span().StartS;
        view.ZoomTime(2.5, 4);
        QVERIFY(std::abs((view.Span().EndS - view.Span().StartS) - whole / 4) < 1e-9);
        view.Refine();
        QVERIFY(view.WaitForRefinement());
        const std::string path = dir_.File("zoomed.csv");
        std::string message;
        QVERIFY2(view.Export(path, message), message.c_str());
        // The export is the zoomed span's own grid: its first column lies inside the span.
        const std::string text = fixture::ReadText(path);
        const std::size_t line = text.find('\n') + 1;
        const double first = std::stod(text.substr(line, text.find(',', line) - line));
        QVERIFY(first >= view.Span().StartS && first <= view.Span().StartS + 0.1);
        // The 1 kHz tone reads the same in the finer grid: half scale is -6.02 dBFS, less the
        // Hann window's scalloping where a bin centre misses 1 kHz.
        QVERIFY(std::abs(view.LevelAt(1, 2.5, 1000) + 6.02) < 1.5);
    }

    void spectrogramKeysZoom_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<double>("timeShare");
        QTest::addColumn<double>("frequencyShare");
        QTest::newRow("plus halves the time") << QList<int>{Qt::Key_Plus} << 0.5 << 1.0;
        QTest::newRow("minus widens it again")
            << QList<int>{Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Minus} << 0.5 << 1.0;
        QTest::newRow("page up halves the frequencies") << QList<int>{Qt::Key_PageUp} << 1.0 << 0.5;
        QTest::newRow("home shows everything")
            << QList<int>{Qt::Key_Plus, Qt::Key_PageUp, Qt::Key_Home} << 1.0 << 1.0;
    }
    void spectrogramKeysZoom() {
        QFETCH(QList<int>, keys);
        QFETCH(double, timeShare);
        QFETCH(double, frequencyShare);
        view::SpectrogramView view;
        view.resize(900, 600);
        view.Show(Run(view, SettingsOf(wav_, 4096)));
        const view::SpectrogramExtent whole = view.Span();
        for (int key : keys) QTest::keyClick(&view, static_cast<Qt::Key>(key));
        const view::SpectrogramExtent span = view.Span();
        QVERIFY(std::abs((span.EndS - span.StartS) / (whole.EndS - whole.StartS) - timeShare) <
                1e-9);
        QVERIFY(std::abs((span.HighHz - span.LowHz) / (whole.HighHz - whole.LowHz) -
                         frequencyShare) < 1e-9);
    }

    void spectrogramClickChoosesTheBlock_data() {
        QTest::addColumn<double>("across");
        QTest::newRow("a quarter in") << 0.25;
        QTest::newRow("the middle") << 0.5;
        QTest::newRow("near the end") << 0.9;
    }
    void spectrogramClickChoosesTheBlock() {
        QFETCH(double, across);
        view::SpectrogramView view;
        view.resize(900, 600);
        view.Show(Run(view, SettingsOf(wav_, 4096)));
        QSignalSpy chosen(&view, &view::SpectrogramView::BlockChosen);
        const QRectF panel = view.Layout().Panels.front();
        const double left = panel.left(), right = panel.right();
        const QPoint at(static_cast<int>(std::lround(left + across * (right - left))), 100);
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(chosen.count(), 1);
        const double seconds = chosen.front().front().toDouble();
        const auto span = view.Span();
        const double pixel = (span.EndS - span.StartS) / (right - left);
        QVERIFY(std::abs(seconds - (span.StartS + across * (span.EndS - span.StartS))) < 2 * pixel);
        QCOMPARE(*view.Cursor(), seconds);
    }

    void bandsAreTheMeasurements_data() {
        QTest::addColumn<int>("fraction");
        QTest::addColumn<int>("weighting");
        QTest::addColumn<double>("gainAt100");
        // The weightings' gains at 100 Hz: A -19.1 dB, C -0.3 dB; a band sums the tone's few
        // bins, each at its own gain, so the band's gain is near, not at, the curve's.
        QTest::newRow("thirds, Z") << 3 << static_cast<int>(measurement::Weighting::Z) << 0.0;
        QTest::newRow("thirds, A") << 3 << static_cast<int>(measurement::Weighting::A) << -19.1;
        QTest::newRow("thirds, C") << 3 << static_cast<int>(measurement::Weighting::C) << -0.3;
        QTest::newRow("octaves, A") << 1 << static_cast<int>(measurement::Weighting::A) << -19.1;
    }
    void bandsAreTheMeasurements() {
        QFETCH(int, fraction);
        QFETCH(int, weighting);
        QFETCH(double, gainAt100);
        view::BandsView view;
        const auto settings = SettingsOf(wav_, 4096);
        view.Show(Run(view, settings));
        const measurement::BandResult unweighted = view.Result();
        view.SetFraction(fraction);
        view.SetWeighting(static_cast<measurement::Weighting>(weighting));
        measurement::BandResult expected;
        measurement::Failure failure;
        QVERIFY(measurement::MeasureBands(
            settings, {fraction, 20, -1, static_cast<measurement::Weighting>(weighting)}, expected,
            failure));
        const measurement::BandResult& shown = view.Result();
        QCOMPARE(shown.Bands.size(), expected.Bands.size());
        QCOMPARE(shown.Power, expected.Power);
        QCOMPARE(shown.Total, expected.Total);
        // Channel 2's 100 Hz tone through the weighting, against the unweighted thirds.
        measurement::BandResult thirds;
        QVERIFY(measurement::MeasureBands(settings, {fraction, 20, -1, measurement::Weighting::Z},
                                          thirds, failure));
        double strongest = 0, unweightedPower = 0;
        for (std::size_t b = 0; b < shown.Bands.size(); ++b) {
            if (shown.Power[1][b] > strongest) {
                strongest = shown.Power[1][b];
                unweightedPower = thirds.Power[1][b];
            }
        }
        QVERIFY(std::abs(10 * std::log10(strongest / unweightedPower) - gainAt100) < 0.5);
        QVERIFY(unweighted.Bands.size() > shown.Bands.size() || fraction == 3);
    }

    void bandsCsvIsTheProgramsCsv() {
        view::BandsView view;
        view.Show(Run(view, SettingsOf(wav_, 4096)));
        view.SetWeighting(measurement::Weighting::A);
        const std::string path = dir_.File("bands.csv");
        std::string message;
        QVERIFY2(view.Export(path, message), message.c_str());
        const QByteArray program = ProgramCsv({"bands", "-N", "4096", "--weighting", "A"});
        QVERIFY(!program.isEmpty());
        QCOMPARE(QByteArray::fromStdString(fixture::ReadText(path)), program);
        QVERIFY(view.ReadoutOf(0).contains("dBFS (A)"));
    }

    void overviewLevelsAreTheTones_data() {
        QTest::addColumn<int>("channel");
        QTest::addColumn<double>("amplitude");
        QTest::newRow("channel 1") << 0 << Amplitude1;
        QTest::newRow("channel 2") << 1 << Amplitude2;
    }
    void overviewLevelsAreTheTones() {
        QFETCH(int, channel);
        QFETCH(double, amplitude);
        view::OverviewStrip strip;
        strip.SetRecording(wav_, {0, 65536, Rate * Seconds, Rate});
        strip.WaitForLevels();
        QVERIFY(strip.Levels() != nullptr);
        const auto& levels = *strip.Levels();
        // A point holds about 59 frames, less than a cycle of 100 Hz: over the whole file the
        // highest peak is the amplitude and the mean power that of the sine, 3 dB under it.
        const double peak = 20 * std::log10(amplitude);
        double highest = -400, power = 0;
        for (int p = 0; p < levels.Points; ++p) {
            highest = std::max<double>(highest, levels.PeakDb[channel][p]);
            power += std::pow(10.0, levels.RmsDb[channel][p] / 10) / levels.Points;
        }
        QVERIFY(std::abs(highest - peak) < 0.01);
        QVERIFY(std::abs(10 * std::log10(power) - (peak - 3.0103)) < 0.05);
    }

    void overviewMarkFollowsTheDrag_data() {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<QString>("text");
        // The mark of 65536 frames is 1.365 s long; 5 s hold it from 0 to 3.635 s.
        QTest::newRow("held at its start, moved on") << 0.1 << 1.1 << "1.000-2.365 s of 5.000 s";
        QTest::newRow("dragged past the end") << 0.5 << 4.9 << "3.635-5.000 s of 5.000 s";
        QTest::newRow("picked up elsewhere") << 3.0 << 3.0 << "2.317-3.683 s of 5.000 s";
    }
    void overviewMarkFollowsTheDrag() {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QString, text);
        view::OverviewStrip strip;
        // A track of 1000 pixels, 5 ms each: the rows' times fall on whole pixels.
        strip.resize(1004, 60);
        QSignalSpy chosen(&strip, &view::OverviewStrip::StartChosen);
        strip.SetRecording(wav_, {0, 65536, Rate * Seconds, Rate});
        QCOMPARE(strip.SpanText(), QString("0.000-1.365 s of 5.000 s"));
        const auto x = [&](double seconds) {
            return QPoint(static_cast<int>(std::lround(strip.XOf(seconds))), 30);
        };
        QTest::mousePress(&strip, Qt::LeftButton, Qt::NoModifier, x(from));
        QTest::mouseMove(&strip, x((from + to) / 2));
        QTest::mouseRelease(&strip, Qt::LeftButton, Qt::NoModifier, x(to));
        QCOMPARE(strip.SpanText(), text);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.front().front().toDouble(), strip.Marked().first);
    }

    void windowAnalysesTheDroppedStart() {
        view::MainWindow window(
            view::RecordingOptions{.FFTsize = 65536, .Window = WindowKind::Hanning});
        window.SetMessageBoxes(false);
        QSignalSpy done(&window, &view::MainWindow::LoadsFinished);
        window.Open({wav_});
        QVERIFY(done.wait(60000));
        QCOMPARE(window.SpanLabel()->text(), QString("0.000-1.365 s of 5.000 s"));
        window.Overview()->MoveMark(2, true);
        QVERIFY(done.wait(60000));
        QCOMPARE(window.LayerList().size(), std::size_t{1});
        QCOMPARE(window.LayerList().front()->Recorded->FirstFrame, int64_t{2 * Rate});
        QCOMPARE(window.SpanLabel()->text(), QString("2.000-3.365 s of 5.000 s"));
    }
};

QTEST_MAIN(TestViewTimeModes)
#include "time_modes_test.moc"
