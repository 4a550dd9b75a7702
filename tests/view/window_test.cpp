// The window of wavspec-view in-process on the offscreen platform: loads, the readout against
// the report's lines, keys and wheel, layers, peaks, exports and refused files.
#include <cmath>
#include <random>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

#include "analysis/spectrum.h"
#include "quorel/owners.h"
#include "tests/support/csv_comments.h"
#include "tests/support/wav_fixture.h"
#include "report/walk_lines.h"
#include "view/analysis_bar.h"
#include "view/layer.h"
#include "view/main_window.h"

namespace {

/// The data-log lines of the report at path, by bin.
std::vector<std::string> DataLogLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.find(" A1=") != std::string::npos) lines.push_back(line);
    }
    return lines;
}

/// The readout that the report's line of a bin gives: its fields in order.
void CheckReadoutShowsLine(const QString& readout, const std::string& line) {
    const auto fields = report::SplitDataLogLine(line);
    QVERIFY(fields.has_value());
    for (const std::string& field :
         {fields->Bin, fields->Frequency, fields->Amplitude1, fields->Amplitude2, fields->Phase1,
          fields->Phase2, fields->PhaseDifference}) {
        QVERIFY2(readout.contains(QString::fromStdString(field)),
                 qPrintable(readout + " lacks " + QString::fromStdString(field)));
    }
    QVERIFY(readout.startsWith("bin " + QString::fromStdString(fields->Bin) +
                               "  F=" + QString::fromStdString(fields->Frequency) +
                               " Hz  A1=" + QString::fromStdString(fields->Amplitude1) + " ("));
}

class TestViewWindow : public QObject {
    Q_OBJECT

  private:
    fixture::TempDir dir_;
    std::string wav_, report_;
    std::unique_ptr<view::MainWindow> window_;

    void OpenAndWait(const std::vector<std::string>& paths) {
        QSignalSpy done(window_.get(), &view::MainWindow::LoadsFinished);
        window_->Open(paths);
        QVERIFY(done.wait(60000));
    }

  private slots:
    void initTestCase() {
        wav_ = dir_.File("tone.wav");
        // A -6.02 dBFS tone on bin 256 of 4096 on the left, a weaker one off a bin on the right.
        fixture::WriteSound(wav_, fixture::Stereo(4096, {0.5, 256, 4096}, {0.1, 700.5, 4096}), 2,
                            48000, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
        const AnalysisSettings settings{
            .FFTsize = 4096, .WindowFunction = WindowKind::Hanning, .DataLog = true};
        WavInfo info{};
        quorel::Wav wav(WavOpen(wav_.c_str(), &info));
        QVERIFY(wav);
        SpectrumBlock block(4096, info.Samplerate);
        QVERIFY(block.AllocateSamples() && ReadBlock(wav.get(), block));
        QVERIFY(block.AllocateBins() && TransformBlock(settings, block));
        // The library's own description, since a report is whole only with it.
        const std::string description = HeaderDescription(wav.get());
        report_ = dir_.File("tone.wav.txt");
        std::ofstream out(report_);
        WriteSpectrumReport(
            settings, block, ReportVariant::File,
            [&](std::string_view line) { out << line << '\n'; }, description);
    }

    void init() {
        window_ = std::make_unique<view::MainWindow>(
            view::RecordingOptions{.FFTsize = 4096, .Window = WindowKind::Hanning});
        window_->SetMessageBoxes(false);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    void givenSettingsAreUsedExactly() {
        // 0.0123456 s at 48 kHz is frame 593 (592.59 rounded); through the tool bar's
        // milliseconds it would be frame 576. The file is too short for a block from there, so
        // the refusal names the frame.
        window_ = std::make_unique<view::MainWindow>(view::RecordingOptions{
            .FFTsize = 4096, .Window = WindowKind::Hanning, .StartSeconds = 0.0123456});
        window_->SetMessageBoxes(false);
        OpenAndWait({wav_});
        QVERIFY(window_->LayerList().empty());
        QVERIFY2(window_->LastMessage().find("Can't read 4096 samles from frame 593") !=
                     std::string::npos,
                 window_->LastMessage().c_str());
    }

    void readoutOfBothOpensIsTheReportsLine() {
        OpenAndWait({report_, wav_});
        QCOMPARE(window_->LayerList().size(), std::size_t{2});
        QCOMPARE(window_->Readout()->accessibleName(), QString("Cursor readout"));
        const std::vector<std::string> lines = DataLogLines(report_);
        for (int layer : {0, 1}) {
            window_->LayerWidget()->setCurrentRow(layer);
            view::SpectrumCanvas* canvas = window_->Canvas();
            canvas->SetCursorBin(256);
            const auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
                return l.starts_with("   256: F=");
            });
            QVERIFY(line != lines.end());
            CheckReadoutShowsLine(window_->Readout()->text(), *line);
            QVERIFY(window_->Readout()->text().contains("(-6.02 dBFS)"));
            // Right steps one bin, Left steps back.
            canvas->setFocus();
            QTest::keyClick(canvas, Qt::Key_Right);
            QCOMPARE(canvas->CursorBin(), int64_t{257});
            CheckReadoutShowsLine(window_->Readout()->text(), *(line + 1));
            QTest::keyClick(canvas, Qt::Key_Left);
            QCOMPARE(canvas->CursorBin(), int64_t{256});
        }
    }

    void pointerPicksTheNearestBin() {
        OpenAndWait({report_});
        view::SpectrumCanvas* canvas = window_->Canvas();
        const QRectF panel = canvas->LevelPanel();
        // 3000 Hz of 24000 lies an eighth into the panel.
        const QPoint at(static_cast<int>(std::round(panel.left() + panel.width() / 8)),
                        static_cast<int>(panel.center().y()));
        QTest::mouseMove(canvas, at);
        const double binsPerPixel = 2047.0 / panel.width();
        QVERIFY(std::abs(static_cast<double>(canvas->CursorBin()) - 256) <= binsPerPixel + 1);
    }

    void wheelZoomsAroundThePointerAndHomeResets() {
        OpenAndWait({report_});
        view::SpectrumCanvas* canvas = window_->Canvas();
        const QRectF panel = canvas->LevelPanel();
        const QPointF at(panel.left() + panel.width() / 4, panel.center().y());
        const double before = canvas->Span().At(0.25);
        const double width = canvas->Span().High() - canvas->Span().Low();
        QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        QVERIFY(!canvas->Span().ShowsAll());
        QVERIFY(std::abs(canvas->Span().High() - canvas->Span().Low() - width / 1.5625) < 1e-6);
        QVERIFY(std::abs(canvas->Span().At((at.x() - panel.left()) / panel.width()) - before) <
                1e-6);
        // A drag to the left shows higher frequencies.
        const double low = canvas->Span().Low();
        QTest::mousePress(canvas, Qt::LeftButton, {}, at.toPoint());
        QTest::mouseMove(canvas, (at - QPointF(100, 0)).toPoint());
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, (at - QPointF(100, 0)).toPoint());
        QVERIFY(canvas->Span().Low() > low);
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_Home);
        QVERIFY(canvas->Span().ShowsAll());
    }

    void peakRowCentresTheView() {
        OpenAndWait({report_});
        QTableWidget* peaks = window_->PeakTable();
        QVERIFY(peaks->rowCount() >= 2);
        QCOMPARE(peaks->item(0, 0)->text(), QString("1"));
        QVERIFY(std::abs(peaks->item(0, 1)->data(Qt::UserRole).toDouble() - 3000) < 0.5);
        QVERIFY(std::abs(peaks->item(0, 2)->text().toDouble() + 6.02) < 0.1);
        window_->Canvas()->Span().ZoomAround(0.9, 20);
        emit peaks->cellClicked(0, 1);
        const auto& span = window_->Canvas()->Span();
        QVERIFY(std::abs((span.Low() + span.High()) / 2 - 3000) < 1);
        QCOMPARE(window_->Canvas()->CursorBin(), int64_t{256});
    }

    void hiddenLayersLeaveTheLimitsAndTheExport() {
        OpenAndWait({report_});
        QListWidgetItem* item = window_->LayerWidget()->item(0);
        QVERIFY(item->text().contains("N=4096, Hanning, 48000 Hz"));
        item->setCheckState(Qt::Unchecked);
        QVERIFY(!window_->LayerList()[0]->Visible);
        QVERIFY(!window_->Export(dir_.File("none.csv")));
        QVERIFY(window_->LastMessage().find("no visible layer") != std::string::npos);
        item->setCheckState(Qt::Checked);
        QVERIFY(window_->LayerList()[0]->Visible);
    }

    void exportsTheVisibleBins() {
        OpenAndWait({report_});
        window_->Canvas()->Span().ZoomToFractions(0.1, 0.15);  // 2400 .. 3600 Hz
        const std::string csv = dir_.File("view.csv");
        QVERIFY(window_->Export(csv));
        std::ifstream in(csv);
        fixture::SkipComments(in);
        std::string header;
        std::getline(in, header);
        QCOMPARE(header, std::string("layer,bin,frequency_hz,amplitude1,amplitude2,level1_dbfs,"
                                     "level2_dbfs,phase1_deg,phase2_deg,phase_difference_deg"));
        int rows = 0;
        bool peak = false;
        for (std::string row; std::getline(in, row); ++rows) {
            QVERIFY(row.starts_with("tone.wav.txt,"));
            if (row.starts_with("tone.wav.txt,256,3000,")) peak = true;
        }
        QVERIFY(peak);
        QVERIFY(rows > 50 && rows <= 103);
        for (const char* name : {"view.png", "view.svg"}) {
            QVERIFY(window_->Export(dir_.File(name)));
        }
        QImage png(QString::fromStdString(dir_.File("view.png")));
        QCOMPARE(png.size(), QSize(1600, 1000));
        QVERIFY(!window_->Export(dir_.File("view.bmp")));
    }

    void pictureDrawsEveryVisibleLayer_data() {
        QTest::addColumn<bool>("firstVisible");
        QTest::addColumn<bool>("secondVisible");
        QTest::newRow("both") << true << true;
        QTest::newRow("the first hidden") << false << true;
        QTest::newRow("the second hidden") << true << false;
    }

    void pictureDrawsEveryVisibleLayer() {
        QFETCH(bool, firstVisible);
        QFETCH(bool, secondVisible);
        const std::string copy = dir_.File("copy.txt");
        std::filesystem::copy_file(report_, copy, std::filesystem::copy_options::skip_existing);
        OpenAndWait({report_, copy});
        window_->LayerWidget()->item(0)->setCheckState(firstVisible ? Qt::Checked : Qt::Unchecked);
        window_->LayerWidget()->item(1)->setCheckState(secondVisible ? Qt::Checked : Qt::Unchecked);
        const std::string svg = dir_.File("layers.svg");
        QVERIFY(window_->Export(svg));
        std::ifstream in(svg);
        const std::string picture{std::istreambuf_iterator<char>(in), {}};
        QCOMPARE(picture.find("tone.wav.txt") != std::string::npos, firstVisible);
        QCOMPARE(picture.find("copy.txt") != std::string::npos, secondVisible);
    }

    void refusedFilesLeaveWhatIsOpen() {
        OpenAndWait({report_});
        const std::string text = dir_.File("notes.txt");
        fixture::WriteBytes(text, "not a report\n");
        OpenAndWait({text, dir_.Path().string()});
        QCOMPARE(window_->LayerList().size(), std::size_t{1});
        QVERIFY(window_->LastMessage().starts_with(dir_.Path().string() + ": is a folder"));
        QVERIFY(window_->OpenedAny());
    }

    void titleNamesTheOpenFiles_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("title");
        QTest::newRow("none") << 0 << QString("wavspec-view");
        QTest::newRow("a report") << 1 << QString("tone.wav.txt \u2014 wavspec-view");
        QTest::newRow("a report and a recording")
            << 2 << QString("tone.wav.txt, tone.wav \u2014 wavspec-view");
    }
    void titleNamesTheOpenFiles() {
        QFETCH(int, files);
        const std::vector<std::string> paths{report_, wav_};
        if (files > 0) OpenAndWait({paths.begin(), paths.begin() + files});
        QTEST(window_->windowTitle(), "title");
    }

    // At the default size the readout's lines, the layers' names and the peaks' columns are
    // whole, in the offscreen platform's fonts.
    void nothingIsCutAtTheDefaultSize() {
        window_->resize(840, 630);
        OpenAndWait({report_, wav_});
        window_->Canvas()->SetCursorBin(256);
        QCoreApplication::processEvents();
        QLabel* readout = window_->Readout();
        QVERIFY(readout->text().contains('\n'));
        QVERIFY2(readout->heightForWidth(readout->width()) <= readout->height(),
                 qPrintable(readout->text()));
        QTableWidget* peaks = window_->PeakTable();
        QVERIFY(peaks->rowCount() > 0);
        QVERIFY(peaks->horizontalHeader()->length() <= peaks->viewport()->width());
        QListWidget* layers = window_->LayerWidget();
        QCOMPARE(layers->textElideMode(), Qt::ElideMiddle);
        for (int row = 0; row < layers->count(); ++row) {
            // Within the list's width, so that the delegate elides what does not fit.
            QVERIFY(layers->visualItemRect(layers->item(row)).right() <
                    layers->viewport()->width());
            const QString tip = layers->item(row)->toolTip();
            QVERIFY(tip.contains(QString::fromStdString(window_->LayerList()[row]->Name)));
            QVERIFY(tip.contains(QString::fromStdString(window_->LayerList()[row]->Settings)));
        }
    }

    // The level axis reaches from the low end of the floor to above the strongest peak.
    void levelRangeFollowsTheData() {
        const std::string quiet = dir_.File("quiet.wav");
        std::vector<double> samples = fixture::Stereo(4096, {0.5, 256, 4096}, {0.5, 256, 4096});
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0, 1e-7);
        for (double& sample : samples) sample += noise(random);
        fixture::WriteSound(quiet, samples, 2, 48000, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
        OpenAndWait({quiet});
        const view::Layer& layer = *window_->LayerList()[0];
        QVERIFY2(layer.FloorLevel() < -140, std::to_string(layer.FloorLevel()).c_str());
        const auto [low, high] = window_->Canvas()->LevelRange();
        QVERIFY(low <= layer.FloorLevel() && low > layer.FloorLevel() - 10);
        QVERIFY(high >= -6.02 && high <= 10);
    }

    // The tool bar shows the selected layer's settings; a change analyses the recording again,
    // and a report's are shown but cannot be changed.
    void layerSettingsGoBothWays() {
        OpenAndWait({wav_, report_});
        view::AnalysisBar* bar = window_->Analysis();
        window_->LayerWidget()->setCurrentRow(0);
        QVERIFY(bar->Editable());
        QCOMPARE(bar->FFTsizeBox()->value(), 4096);
        QSignalSpy done(window_.get(), &view::MainWindow::LoadsFinished);
        bar->WindowBox()->setCurrentIndex(
            bar->WindowBox()->findData(static_cast<int>(WindowKind::Hamming)));
        QVERIFY(done.wait(60000));
        QCOMPARE(window_->LayerList().size(), std::size_t{2});
        const view::Layer& recording = *window_->LayerList()[0];
        QVERIFY(recording.Settings.find("Hamming") != std::string::npos);
        QCOMPARE(recording.Recording->Window, WindowKind::Hamming);
        QCOMPARE(recording.Recording->FFTsize, 4096);
        QVERIFY(window_->LayerWidget()->item(0)->text().contains("Hamming"));
        window_->LayerWidget()->setCurrentRow(1);
        QVERIFY(!bar->Editable());
        QCOMPARE(bar->FFTsizeBox()->value(), 4096);
        QCOMPARE(bar->WindowBox()->currentData().toInt(), static_cast<int>(WindowKind::Hanning));
        window_->LayerWidget()->setCurrentRow(0);
        QVERIFY(bar->Editable());
        QCOMPARE(bar->WindowBox()->currentData().toInt(), static_cast<int>(WindowKind::Hamming));
        QCOMPARE(bar->Next().Window, WindowKind::Hamming);
    }

    void differenceTraceIsDrawnInItsPanel_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("layerA");
        QTest::newRow("channels") << static_cast<int>(view::DifferenceKind::Channels) << -1;
        QTest::newRow("layers") << static_cast<int>(view::DifferenceKind::Layers) << 0;
    }
    void differenceTraceIsDrawnInItsPanel() {
        QFETCH(int, kind);
        QFETCH(int, layerA);
        OpenAndWait({report_, wav_});
        view::SpectrumCanvas* canvas = window_->Canvas();
        QVERIFY(canvas->DifferencePanel().isEmpty());
        canvas->SetDifference(static_cast<view::DifferenceKind>(kind));
        QVERIFY(canvas->Trace() != nullptr);
        QCOMPARE(canvas->TraceLayerB(), 1);
        QCOMPARE(canvas->TraceLayerA(), layerA);
        QVERIFY(!canvas->DifferencePanel().isEmpty());
        QVERIFY(canvas->DifferencePanel().top() >= canvas->LevelPanel().bottom());
        QImage picture(canvas->size(), QImage::Format_ARGB32);
        QPainter painter(&picture);
        canvas->Paint(painter, QRectF(picture.rect()));
        canvas->SetDifference(view::DifferenceKind::None);
        QVERIFY(canvas->Trace() == nullptr);
    }

    void cancelStopsTheQueue() {
        std::vector<std::string> many(20, report_);
        window_->Open(many);
        QVERIFY(window_->Loading());
        QSignalSpy done(window_.get(), &view::MainWindow::LoadsFinished);
        window_->findChild<QPushButton*>()->click();
        QVERIFY(done.wait(60000));
        QVERIFY(window_->LayerList().size() <= 1);
    }
};

}  // namespace

QTEST_MAIN(TestViewWindow)
#include "window_test.moc"
