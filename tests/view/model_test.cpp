// The view's model: the min/max pyramid against a plain walk, the zoom and pan arithmetic, and
// layers made from generated recordings and from the reports the analysis writes of them.
#include <cmath>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "analysis/spectrum.h"
#include "tests/support/csv_comments.h"
#include "tests/support/report_lines.h"
#include "tests/support/subprocess.h"
#include "tests/support/wav_fixture.h"
#include "view/command_line.h"
#include "view/difference.h"
#include "view/frequency_span.h"
#include "view/level_percentile.h"
#include "report/csv_table.h"
#include "report/levels.h"
#include "report/report_reader.h"
#include "report/walk_lines.h"
#include "view/min_max_pyramid.h"
#include "view/open_input.h"
#include "view/peaks.h"
#include "view/range_sum_bars.h"
#include "view/view_export.h"

namespace {

using view::FrequencySpan;

/// Writes the report of the recording at wav as the console's data-log file, to reportPath.
void WriteReportOf(const std::string& wav, const AnalysisSettings& settings,
                   const std::string& reportPath) {
    WavInfo info{};
    QuorelWav handle = WavOpen(wav.c_str(), &info);
    QVERIFY(handle != 0);
    SpectrumBlock block(settings.FFTsize, info.Samplerate);
    QVERIFY(block.AllocateSamples());
    QVERIFY(ReadBlock(handle, block));
    // The library's own description, since a report is whole only with it.
    const std::string description = HeaderDescription(handle);
    WavClose(handle);
    QVERIFY(block.AllocateBins());
    QVERIFY(TransformBlock(settings, block));
    std::ofstream out(reportPath, std::ios::binary);
    WriteSpectrumReport(
        settings, block, ReportVariant::File, [&](std::string_view line) { out << line << '\n'; },
        description.data());
}

std::vector<std::string> LinesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::unique_ptr<view::Layer> Open(const std::string& path,
                                  const view::RecordingOptions& options = {}) {
    view::LoadProgress progress;
    return view::OpenInput(path, options, progress);
}

/// The program's name and arguments as main gets them.
class CommandLineWords {
  public:
    explicit CommandLineWords(const QStringList& arguments) {
        for (const QString& a : arguments) texts_.push_back(a.toStdString());
        for (std::string& t : texts_) argv_.push_back(t.data());
        argv_.push_back(nullptr);
    }
    int Count() const { return static_cast<int>(texts_.size()); }
    char** Argv() { return argv_.data(); }

  private:
    std::vector<std::string> texts_{"wavspec-view"};
    std::vector<char*> argv_;
};

class TestViewModel : public QObject {
    Q_OBJECT

  private:
    fixture::TempDir dir_;

    /// Two tones, 0.5 at fractional bin 100.3 and 0.25 at bin 333.6 of 4096, at 48000 Hz.
    std::string TwoTones() {
        const std::string path = dir_.File("tones.wav");
        fixture::WriteSound(path, fixture::Stereo(8192, {0.5, 100.3, 4096}, {0.25, 333.6, 4096}), 2,
                            48000, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
        return path;
    }

  private slots:
    void pyramidAgreesWithAPlainWalk_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("fewer than one block") << 7;
        QTest::newRow("one block") << 16;
        QTest::newRow("ragged levels") << 5003;
        QTest::newRow("three full levels") << 4096;
    }
    void pyramidAgreesWithAPlainWalk() {
        QFETCH(int, size);
        std::mt19937 random(size);
        std::uniform_real_distribution<float> value(-50, 50);
        std::vector<float> values(static_cast<std::size_t>(size));
        for (float& v : values) v = value(random);
        if (size > 10) values[10] = std::nanf("");  // left out, as a missing line
        const view::MinMaxPyramid pyramid(values);
        std::uniform_int_distribution<int> place(0, size);
        for (int k = 0; k < 2000; ++k) {
            std::size_t a = static_cast<std::size_t>(place(random));
            std::size_t b = static_cast<std::size_t>(place(random));
            if (a > b) std::swap(a, b);
            view::ValueRange expected;
            for (std::size_t i = a; i < b; ++i) expected.Add(values[i]);
            const view::ValueRange got = pyramid.Range(a, b);
            QCOMPARE(got.Empty(), expected.Empty());
            if (!expected.Empty()) {
                QCOMPARE(got.Low, expected.Low);
                QCOMPARE(got.High, expected.High);
            }
        }
        QVERIFY(pyramid.Range(0, values.size() + 100).Empty() == values.empty());
    }

    void wheelZoomKeepsTheFrequencyUnderThePointer_data() {
        QTest::addColumn<bool>("log");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("factor");
        QTest::newRow("linear, in, left") << false << 0.25 << 2.0;
        QTest::newRow("linear, in, right") << false << 0.9 << 8.0;
        QTest::newRow("log, in, middle") << true << 0.5 << 4.0;
        QTest::newRow("log, in, near the left") << true << 0.1 << 1.5;
    }
    void wheelZoomKeepsTheFrequencyUnderThePointer() {
        QFETCH(bool, log);
        QFETCH(double, fraction);
        QFETCH(double, factor);
        FrequencySpan span(0, 24000, 5.86);
        span.SetLogarithmic(log);
        const double anchor = span.At(fraction);
        span.ZoomAround(fraction, factor);
        QVERIFY(std::abs(span.At(fraction) - anchor) < 1e-6 * anchor);
        QVERIFY(!span.ShowsAll());
        // Zooming out as far again shows everything.
        span.ZoomAround(fraction, 1 / factor);
        span.ZoomAround(fraction, 1 / factor);
        QVERIFY(span.ShowsAll());
    }

    void panStopsAtTheEnds() {
        FrequencySpan span(0, 1000, 1);
        span.ZoomAround(0.5, 10);  // 450 .. 550
        QCOMPARE(span.High() - span.Low(), 100.0);
        span.Pan(0.5);
        QCOMPARE(span.Low(), 500.0);
        span.Pan(100);
        QCOMPARE(span.High(), 1000.0);
        QCOMPARE(span.Low(), 900.0);
        span.Pan(-100);
        QCOMPARE(span.Low(), 0.0);
        QCOMPARE(span.High(), 100.0);
    }

    void rubberBandZoomsToTheBoxAndAClickDoesNot() {
        FrequencySpan span(0, 1000, 1);
        span.ZoomToFractions(0.6, 0.2);
        QCOMPARE(span.Low(), 200.0);
        QCOMPARE(span.High(), 600.0);
        span.ZoomToFractions(0.5, 0.5002);
        QCOMPARE(span.Low(), 200.0);
        span.CentreOn(900);
        QCOMPARE(span.Low(), 600.0);  // kept inside the limits
        span.Reset();
        QVERIFY(span.ShowsAll());
        span.SetLogarithmic(true);
        QCOMPARE(span.Low(), 1.0);
        QVERIFY(std::abs(span.At(0.5) - std::sqrt(1000.0)) < 1e-9);
    }

    void printedLinesOfAReportAndOfItsRecordingAreTheReportsLines() {
        const std::string wav = TwoTones();
        const AnalysisSettings settings{
            .FFTsize = 4096, .WindowFunction = WindowKind::Hanning, .DataLog = true};
        const std::string report = dir_.File("tones.wav.txt");
        WriteReportOf(wav, settings, report);
        const auto fromReport = Open(report);
        const auto fromRecording = Open(wav, {.FFTsize = 4096, .Window = WindowKind::Hanning});
        QVERIFY(fromReport && fromRecording);
        QCOMPARE(fromReport->LineCount(), fromRecording->LineCount());
        QVERIFY(fromReport->LineCount() > 100);
        QCOMPARE(fromReport->Settings, std::string("N=4096, Hanning, 48000 Hz"));
        std::vector<std::pair<int64_t, std::string>> printed;
        for (const std::string& line : LinesOf(report)) {
            const auto fields = report::SplitDataLogLine(line);
            if (!fields || line.find("sum1=") != std::string::npos) continue;
            const int64_t bin = std::stoll(fields->Bin);
            QCOMPARE(fromReport->PrintedLine(bin).value_or("none"), line);
            QCOMPARE(fromRecording->PrintedLine(bin).value_or("none"), line);
            printed.emplace_back(bin, line);
        }
        QCOMPARE(printed.size(), fromReport->LineCount());
        // Read back to front too: the report's lines are read a stretch at a time.
        for (auto it = printed.rbegin(); it != printed.rend(); ++it)
            QCOMPARE(fromReport->PrintedLine(it->first).value_or("none"), it->second);
        QCOMPARE(fromReport->Summary().Totals.Amax1, fromRecording->Summary().Totals.Amax1);
        QCOMPARE(fromReport->Summary().Ranges.size(), fromRecording->Summary().Ranges.size());
    }

    void csvExportIsThePlotProgramsCsvAfterTheLayer() {
        const std::string wav = TwoTones();
        const AnalysisSettings settings{
            .FFTsize = 4096, .WindowFunction = WindowKind::Hanning, .DataLog = true};
        const std::string reportPath = dir_.File("tones.wav.txt");
        WriteReportOf(wav, settings, reportPath);
        const auto layer = Open(reportPath);
        QVERIFY(layer);
        layer->Name = "two, \"tones\"";
        const std::string csv = dir_.File("view.csv");
        view::ExportCsv(csv, {layer.get()}, FrequencySpan(0, 24000, 1));
        // The layer's name and the settings of the plot program's CSV of the same report, then
        // every row of that CSV, the quoted name before it.
        const std::string plot = report::CsvText(report::ReadReport(reportPath));
        std::string expected = "# layer: two, \"tones\"\n" + fixture::CommentBlock(plot);
        bool header = true;
        for (const std::string& row : fixture::SplitLines(fixture::AfterComments(plot))) {
            expected += (header ? "layer," : "\"two, \"\"tones\"\"\",") + row + "\n";
            header = false;
        }
        QCOMPARE(fixture::ReadText(csv), expected);

        // A file that cannot be made leaves nothing behind.
        const std::string nowhere = dir_.File("missing/view.csv");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, view::ExportCsv(nowhere, {layer.get()},
                                                                     FrequencySpan(0, 24000, 1)));
        QVERIFY(::access(nowhere.c_str(), F_OK) != 0);
    }

    // A recording from a start is the block that begins at the nearest frame: the same layer as
    // that of a recording which begins there, but for the start in its settings.
    void recordingFromAStartIsTheBlockThatBeginsThere() {
        const std::vector<double> samples =
            fixture::Stereo(8192, {0.5, 100.3, 4096}, {0.25, 333.6, 4096});
        const std::string whole = dir_.File("whole.wav");
        const std::string tail = dir_.File("tail.wav");
        fixture::WriteSound(whole, samples, 2, 48000, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
        // 0.05 s at 48000 Hz is frame 2400.
        fixture::WriteSound(tail, std::vector<double>(samples.begin() + 2 * 2400, samples.end()), 2,
                            48000, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
        const auto started = Open(whole, {.FFTsize = 4096, .StartSeconds = 0.05});
        const auto fromTail = Open(tail, {.FFTsize = 4096});
        QVERIFY(started && fromTail);
        QCOMPARE(started->Settings, fromTail->Settings + ", from 0.05 s");
        QCOMPARE(started->LineCount(), fromTail->LineCount());
        QVERIFY(started->LineCount() > 100);
        for (std::size_t line = 0; line < started->LineCount(); ++line) {
            QCOMPARE(started->BinOfLine(line), fromTail->BinOfLine(line));
            QCOMPARE(started->Amplitude(1, line), fromTail->Amplitude(1, line));
            QCOMPARE(started->Amplitude(2, line), fromTail->Amplitude(2, line));
        }
        QCOMPARE(started->PrintedLine(100), fromTail->PrintedLine(100));
        QCOMPARE(started->Summary().Totals.Amax2, fromTail->Summary().Totals.Amax2);
        try {
            Open(whole, {.FFTsize = 4096, .StartSeconds = 0.1});
            QFAIL("opened");
        } catch (const view::InputError& error) {
            QCOMPARE(std::string(error.what()), whole + ": Can't read 4096 samles from frame 4800");
        }
    }

    void nearestBinRoundsAndStaysInTheWalk() {
        const auto layer = Open(TwoTones(), {.FFTsize = 4096});
        QVERIFY(layer);
        const double width = 48000.0 / 4096;
        QCOMPARE(layer->NearestBin(100.4 * width), int64_t{100});
        QCOMPARE(layer->NearestBin(100.6 * width), int64_t{101});
        QCOMPARE(layer->NearestBin(-5), int64_t{1});
        QCOMPARE(layer->NearestBin(1e9), int64_t{2047});
        QCOMPARE(layer->LineOf(layer->BinOfLine(5)), int64_t{5});
    }

    void peaksAreTheTonesBetweenBins_data() {
        QTest::addColumn<int>("window");
        // dB off the tone's level.
        QTest::addColumn<double>("levelTolerance");
        QTest::newRow("Hanning") << static_cast<int>(WindowKind::Hanning) << 0.5;
        QTest::newRow("Hamming") << static_cast<int>(WindowKind::Hamming) << 0.5;
        QTest::newRow("Triangular") << static_cast<int>(WindowKind::Triangular) << 0.5;
        QTest::newRow("Welch") << static_cast<int>(WindowKind::Welch) << 0.5;
    }
    void peaksAreTheTonesBetweenBins() {
        QFETCH(int, window);
        QFETCH(double, levelTolerance);
        const auto layer =
            Open(TwoTones(), {.FFTsize = 4096, .Window = static_cast<WindowKind>(window)});
        QVERIFY(layer);
        const double width = 48000.0 / 4096;
        struct Expected {
            int Channel;
            double Bin, Level;
        };
        for (const Expected e : {Expected{1, 100.3, -6.02}, Expected{2, 333.6, -12.04}}) {
            const auto peaks = view::FindPeaks(*layer, e.Channel, 3, -200);
            // The window's side lobes fall off bin by bin, or rise to maxima of their own.
            QVERIFY(!peaks.empty() && peaks.size() <= 3);
            QVERIFY2(std::abs(peaks[0].Frequency / width - e.Bin) < 0.1,
                     std::to_string(peaks[0].Frequency / width).c_str());
            QVERIFY2(std::abs(peaks[0].Level - e.Level) < levelTolerance,
                     std::to_string(peaks[0].Level).c_str());
            for (std::size_t k = 1; k < peaks.size(); ++k) {
                QVERIFY(peaks[k].Level <= peaks[k - 1].Level);
            }
            // Above the strongest level there is nothing.
            QVERIFY(view::FindPeaks(*layer, e.Channel, 3, e.Level + 1).empty());
        }
    }

    void windowGainIsTheWindowsMean() {
        QVERIFY(std::abs(report::CoherentGain("Hanning", 4097) - 0.5) < 1e-3);
        QVERIFY(std::abs(report::CoherentGain("Hamming", 4097) - 0.54) < 1e-3);
        QCOMPARE(report::CoherentGain("No", 4096), 1.0);
        QCOMPARE(report::CoherentGain("Unknown (No windows function)", 4096), 1.0);
        QVERIFY(std::abs(report::LevelDbfs(50, 0.5)) < 1e-12);
    }

    void badInputIsOneMessageNamingTheFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "folder"
                                << "is a folder";
        QTest::newRow("FIFO") << "fifo"
                              << "is not a regular file";
        QTest::newRow("missing") << "missing"
                                 << "No such file";
        QTest::newRow("empty") << "empty"
                               << "empty";
        QTest::newRow("other text") << "text"
                                    << "is neither a recording nor a wavspec report";
        QTest::newRow("cut report") << "cut"
                                    << "cut short";
        QTest::newRow("short recording") << "short"
                                         << "Can't read 4096 samles";
        QTest::newRow("bad size") << "size"
                                  << "FFT size must be at least 2";
    }
    void badInputIsOneMessageNamingTheFile() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const std::string path = dir_.File("bad-" + kind.toStdString());
        view::RecordingOptions options{.FFTsize = 4096};
        if (kind == "folder") ::mkdir(path.c_str(), 0700);
        if (kind == "fifo") QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        if (kind == "empty") fixture::WriteBytes(path, "");
        if (kind == "text") fixture::WriteBytes(path, "hello\nworld\n");
        if (kind == "cut") {
            const std::string whole = dir_.File("whole.txt");
            WriteReportOf(TwoTones(), {.FFTsize = 4096, .DataLog = true}, whole);
            const std::string text = fixture::ReadText(whole);
            fixture::WriteBytes(path, text.substr(0, text.size() / 2));
        }
        if (kind == "short" || kind == "size") {
            fixture::WriteSound(path, fixture::Stereo(1000, {0.5, 3, 64}, {0.5, 5, 64}), 2, 8000);
            if (kind == "size") options.FFTsize = 1;
        }
        try {
            view::LoadProgress progress;
            view::OpenInput(path, options, progress);
            QFAIL("opened");
        } catch (const view::InputError& error) {
            const QString what = QString::fromStdString(error.what());
            QVERIFY2(what.startsWith(QString::fromStdString(path) + ": "), qPrintable(what));
            QVERIFY2(what.contains(reason), qPrintable(what));
        }
    }

    // Each range's two bars meet at its middle frequency, whatever the axis, and the ranges
    // follow one another without a gap.
    void rangeSumsAreSplitInFrequency() {
        const auto layer = Open(TwoTones(), {.FFTsize = 4096});
        QVERIFY(layer && !layer->Summary().Ranges.empty());
        const std::vector<view::SumBar> bars = view::RangeSumBars(*layer);
        const auto& ranges = layer->Summary().Ranges;
        QCOMPARE(bars.size(), 2 * ranges.size());
        double low = layer->BinWidth() / 2;
        for (std::size_t r = 0; r < ranges.size(); ++r) {
            const view::SumBar& first = bars[2 * r];
            const view::SumBar& second = bars[2 * r + 1];
            const double high = layer->BinWidth() * (ranges[r].Bin + 0.5);
            QCOMPARE(first.Channel, 1);
            QCOMPARE(second.Channel, 2);
            QCOMPARE(first.Low, low);
            QCOMPARE(first.High, (low + high) / 2);
            QCOMPARE(second.Low, first.High);
            QCOMPARE(second.High, high);
            QCOMPARE(first.Sum, ranges[r].Sum1);
            QCOMPARE(second.Sum, ranges[r].Sum2);
            low = high;
        }
    }

    void levelPercentileIsTheShareBelow_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("level");
        // Printed amplitudes 100 * 10^(-k/20) for k = 1 .. 200 on channel 1, silence on 2.
        QTest::newRow("lowest") << 0.0 << -200.0;
        QTest::newRow("one in a hundred") << 0.01 << -199.0;
        QTest::newRow("half") << 0.5 << -101.0;
        QTest::newRow("highest") << 1.0 << -1.0;
    }
    void levelPercentileIsTheShareBelow() {
        QFETCH(double, fraction);
        QFETCH(double, level);
        std::vector<float> first, second(200, 0.0f);
        for (int k = 1; k <= 200; ++k)
            first.push_back(static_cast<float>(100 * std::pow(10, -k / 20.0)));
        const double found = view::LevelPercentile(first, second, 1, fraction);
        QVERIFY2(std::abs(found - level) <= 0.15, std::to_string(found).c_str());
        QVERIFY(std::isinf(view::LevelPercentile(second, second, 1, fraction)));
    }

    void differenceIsTheLevelsApart_data() {
        QTest::addColumn<bool>("layers");
        QTest::newRow("channel 2 minus channel 1") << false;
        QTest::newRow("layer B minus layer A") << true;
    }
    void differenceIsTheLevelsApart() {
        QFETCH(bool, layers);
        const auto a = Open(TwoTones(), {.FFTsize = 4096});
        const std::string louder = dir_.File("louder.wav");
        fixture::WriteSound(louder, fixture::Stereo(8192, {0.25, 100.3, 4096}, {0.5, 333.6, 4096}),
                            2, 48000, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
        const auto b = Open(louder, {.FFTsize = 4096});
        QVERIFY(a && b);
        const view::DifferenceTrace trace = layers ? view::DifferenceTrace::OfLayers(*b, *a)
                                                   : view::DifferenceTrace::OfChannels(*b);
        QCOMPARE(trace.Count(), layers ? 2 : 1);
        const auto level = [](const view::Layer& layer, int channel, std::size_t line) {
            return report::LevelDbfs(layer.Amplitude(channel, line), layer.Gain());
        };
        for (std::size_t line = 0; line < b->LineCount(); ++line) {
            const int64_t other = a->LineOf(b->BinOfLine(line));
            for (int k = 0; k < trace.Count(); ++k) {
                const double expected =
                    layers ? (other < 0 ? std::nan("")
                                        : level(*b, k + 1, line) -
                                              level(*a, k + 1, static_cast<std::size_t>(other)))
                           : level(*b, 2, line) - level(*b, 1, line);
                const float value = trace.Values(k)[line];
                if (!std::isfinite(expected)) {
                    QVERIFY(std::isnan(value));
                } else {
                    QVERIFY2(std::abs(value - expected) < 1e-3, std::to_string(line).c_str());
                }
            }
        }
        // At the tones: channel 1 is 6.02 dB down in B, channel 2 6.02 dB up.
        const std::size_t tone = static_cast<std::size_t>(b->LineOf(100));
        const std::size_t side = static_cast<std::size_t>(b->LineOf(334));
        if (layers) {
            QVERIFY(std::abs(trace.Values(0)[tone] + 6.02) < 0.01);
            QVERIFY(std::abs(trace.Values(1)[side] - 6.02) < 0.01);
        }
        QVERIFY(trace.Largest() > 6);
    }

    // Mid and side of a recording are the spectra of a recording of (L+R)/2 and (L-R)/2.
    void midSideIsTheSpectrumOfMidAndSide() {
        const std::vector<double> lr =
            fixture::Stereo(8192, {0.5, 100.3, 4096}, {0.25, 333.6, 4096});
        std::vector<double> ms(lr.size());
        for (std::size_t i = 0; i + 1 < lr.size(); i += 2) {
            ms[i] = (lr[i] + lr[i + 1]) / 2;
            ms[i + 1] = (lr[i] - lr[i + 1]) / 2;
        }
        const std::string left = dir_.File("lr.wav"), mid = dir_.File("ms.wav");
        fixture::WriteSound(left, lr, 2, 48000, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
        fixture::WriteSound(mid, ms, 2, 48000, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
        const auto asMidSide =
            Open(left, {.FFTsize = 4096, .Channels = view::ChannelPair::MidSide});
        const auto direct = Open(mid, {.FFTsize = 4096});
        QVERIFY(asMidSide && direct);
        QVERIFY(asMidSide->Settings.find("mid/side") != std::string::npos);
        QCOMPARE(asMidSide->Recording->Channels, view::ChannelPair::MidSide);
        QVERIFY(std::abs(asMidSide->Summary().Totals.Amax1 - direct->Summary().Totals.Amax1) <
                1e-5);
        QVERIFY(std::abs(asMidSide->Summary().Totals.Amax2 - direct->Summary().Totals.Amax2) <
                1e-5);
        std::size_t compared = 0;
        for (std::size_t line = 0; line < direct->LineCount(); ++line) {
            const int64_t other = asMidSide->LineOf(direct->BinOfLine(line));
            if (other < 0) continue;
            for (int channel = 1; channel <= 2; ++channel) {
                const double expected = direct->Amplitude(channel, line);
                const double value = asMidSide->Amplitude(channel, static_cast<std::size_t>(other));
                QVERIFY2(std::abs(value - expected) <= 1e-6 + 1e-6 * expected,
                         std::to_string(line).c_str());
            }
            ++compared;
        }
        QVERIFY(compared > direct->LineCount() * 9 / 10);
    }

    /// The command line's analysis settings, files and first mode, or the reason it is refused,
    /// which the message begins with.
    void commandLineTakesTheSettingsAndTheMode_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("fftSize");
        QTest::addColumn<int>("window");
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("mode");
        const int hann = static_cast<int>(WindowKind::Hanning);
        const int none = static_cast<int>(WindowKind::None);
        const int spectrum = static_cast<int>(view::Mode::Spectrum);
        const QString sizeRange = "the FFT size must be a whole number from 2 to";
        QTest::newRow("files only")
            << QStringList{"a.txt", "b.wav"} << "" << 65536 << hann << 0.0 << 2 << spectrum;
        QTest::newRow("no window asked for")
            << QStringList{"-W", "no", "a.wav"} << "" << 65536 << none << 0.0 << 1 << spectrum;
        QTest::newRow("short options")
            << QStringList{"rec.wav", "-N", "4096", "-W", "Hanning", "-s", "1.5"} << "" << 4096
            << hann << 1.5 << 1 << spectrum;
        QTest::newRow("long options")
            << QStringList{"--fft-size=1000", "--window", "welch", "--start", "2", "x"} << ""
            << 1000 << static_cast<int>(WindowKind::Welch) << 2.0 << 1 << spectrum;
        QTest::newRow("bad size") << QStringList{"-N", "4k"} << "the FFT size must be" << 0 << 0
                                  << 0.0 << 0 << 0;
        QTest::newRow("bad window")
            << QStringList{"-W", "kaiser"} << "unknown window 'kaiser'" << 0 << 0 << 0.0 << 0 << 0;
        QTest::newRow("negative start")
            << QStringList{"--start", "-1"} << "the start must be" << 0 << 0 << 0.0 << 0 << 0;
        QTest::newRow("size zero")
            << QStringList{"-N", "0"} << sizeRange << 0 << 0 << 0.0 << 0 << 0;
        QTest::newRow("size one") << QStringList{"-N", "1"} << sizeRange << 0 << 0 << 0.0 << 0 << 0;
        QTest::newRow("negative size")
            << QStringList{"--fft-size=-4096"} << sizeRange << 0 << 0 << 0.0 << 0 << 0;
        QTest::newRow("size beyond 32 bits")
            << QStringList{"-N", "2147483648"} << sizeRange << 0 << 0 << 0.0 << 0 << 0;
        QTest::newRow("largest size kept as given")
            << QStringList{"-N", "2147483647", "-W", "no"} << "" << 2147483647 << none << 0.0 << 0
            << spectrum;
        QTest::newRow("start not a number")
            << QStringList{"-s", "nan"} << "the start must be" << 0 << 0 << 0.0 << 0 << 0;
        QTest::newRow("start infinite")
            << QStringList{"-s", "inf"} << "the start must be" << 0 << 0 << 0.0 << 0 << 0;
        QTest::newRow("start beyond any frame count")
            << QStringList{"-s", "1e300"} << "the start must be" << 0 << 0 << 0.0 << 0 << 0;
        QTest::newRow("start finer than a millisecond kept as given")
            << QStringList{"-s", "2.9999", "-W", "no"} << "" << 65536 << none << 2.9999 << 0
            << spectrum;
        QTest::newRow("largest start") << QStringList{"-s", "2147483648", "-W", "no"} << "" << 65536
                                       << none << 2147483648.0 << 0 << spectrum;
        QTest::newRow("missing value")
            << QStringList{"x", "-N"} << "option '-N' needs a value" << 0 << 0 << 0.0 << 0 << 0;
        QTest::newRow("unknown option")
            << QStringList{"--zoom"} << "unknown option '--zoom'" << 0 << 0 << 0.0 << 0 << 0;
        QTest::newRow("spectrum by default")
            << QStringList{"a.wav"} << "" << 65536 << hann << 0.0 << 1 << spectrum;
        QTest::newRow("mode average") << QStringList{"--mode", "average", "a.wav"} << "" << 65536
                                      << hann << 0.0 << 1 << static_cast<int>(view::Mode::Average);
        QTest::newRow("mode response, short option")
            << QStringList{"-m", "response"} << "" << 65536 << hann << 0.0 << 0
            << static_cast<int>(view::Mode::Response);
        QTest::newRow("mode spectrogram after an equals sign")
            << QStringList{"--mode=spectrogram"} << "" << 65536 << hann << 0.0 << 0
            << static_cast<int>(view::Mode::Spectrogram);
        QTest::newRow("mode bands in capitals")
            << QStringList{"--mode", "BANDS"} << "" << 65536 << hann << 0.0 << 0
            << static_cast<int>(view::Mode::Bands);
        QTest::newRow("mode spectrum given")
            << QStringList{"--mode", "spectrum"} << "" << 65536 << hann << 0.0 << 0 << spectrum;
        QTest::newRow("unknown mode word")
            << QStringList{"--mode", "waterfall"}
            << "unknown mode 'waterfall' (spectrum, average, response, spectrogram or bands)" << 0
            << 0 << 0.0 << 0 << 0;
        QTest::newRow("a prefix of a mode is no word")
            << QStringList{"--mode", "resp"} << "unknown mode" << 0 << 0 << 0.0 << 0 << 0;
        QTest::newRow("empty mode word")
            << QStringList{"--mode="} << "unknown mode ''" << 0 << 0 << 0.0 << 0 << 0;
        QTest::newRow("missing mode word")
            << QStringList{"--mode"} << "option '--mode' needs a value" << 0 << 0 << 0.0 << 0 << 0;
    }
    void commandLineTakesTheSettingsAndTheMode() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        CommandLineWords words(arguments);
        std::string why;
        const auto line = view::ParseViewCommandLine(words.Count(), words.Argv(), why);
        if (!error.isEmpty()) {
            QVERIFY(!line);
            QCOMPARE(QString::fromStdString(why).left(error.size()), error);
            return;
        }
        QVERIFY2(line.has_value(), why.c_str());
        QTEST(line->Recording.FFTsize, "fftSize");
        QTEST(static_cast<int>(line->Recording.Window), "window");
        QTEST(line->Recording.StartSeconds, "start");
        QTEST(static_cast<int>(line->Files.size()), "files");
        QTEST(static_cast<int>(line->StartMode), "mode");
    }

    void toolkitOptionsAreToldApart_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("toolkit");
        QTest::newRow("the program's own")
            << QStringList{"-N", "4096", "-s", "1", "a.wav"} << false;
        QTest::newRow("a platform") << QStringList{"-platform", "offscreen", "a.txt"} << true;
        QTest::newRow("a style with two dashes") << QStringList{"--style=fusion"} << true;
        QTest::newRow("after the end of options") << QStringList{"--", "-display"} << false;
        QTest::newRow("a file named like one") << QStringList{"display"} << false;
    }
    void toolkitOptionsAreToldApart() {
        QFETCH(QStringList, arguments);
        CommandLineWords words(arguments);
        QTEST(view::HasToolkitOptions(words.Count(), words.Argv()), "toolkit");
    }

    /// The program with no window system at all: what it can say without one, it says.
    void answersWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: wavspec-view"
                              << "";
        QTest::newRow("version") << QStringList{"-V"} << 0 << "wavspec-view " WAVSPEC_VERSION << "";
        QTest::newRow("size zero")
            << QStringList{"a.wav", "-N", "0"} << 2 << ""
            << "wavspec-view: the FFT size must be a whole number from 2 to 2147483647, not '0'";
        QTest::newRow("size beyond 32 bits") << QStringList{"-N", "2147483647000"} << 2 << ""
                                             << "not '2147483647000'";
        QTest::newRow("start not a number")
            << QStringList{"--start=nan"} << 2 << ""
            << "wavspec-view: the start must be a number of seconds from 0 to 2147483648, not "
               "'nan'";
        QTest::newRow("start infinite") << QStringList{"-s", "-inf"} << 2 << ""
                                        << "not '-inf'";
        QTest::newRow("unknown option") << QStringList{"--zoom"} << 2 << ""
                                        << "unknown option";
        QTest::newRow("a file to open") << QStringList{"a.wav"} << 1 << ""
                                        << "wavspec-view: no display to open a window on";
        QTest::newRow("unknown mode")
            << QStringList{"--mode", "waterfall", "a.wav"} << 2 << ""
            << "wavspec-view: unknown mode 'waterfall' (spectrum, average, response, spectrogram "
               "or bands)\n";
    }
    void answersWithoutADisplay() {
        QFETCH(QStringList, arguments);
        std::vector<std::string> argv{"wavspec-view"};
        for (const QString& a : arguments) argv.push_back(a.toStdString());
        // No X display, no Wayland display and no platform chosen: the toolkit could not start.
        const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY"),
                         platform = qgetenv("QT_QPA_PLATFORM");
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("QT_QPA_PLATFORM");
        const fixture::TempDir dir;
        const fixture::ProcessResult run =
            fixture::RunProcess(WAVSPEC_VIEW_PATH, argv, dir.Path().string());
        if (!display.isNull()) qputenv("DISPLAY", display);
        if (!wayland.isNull()) qputenv("WAYLAND_DISPLAY", wayland);
        if (!platform.isNull()) qputenv("QT_QPA_PLATFORM", platform);
        QCOMPARE(run.Signal, 0);
        QTEST(run.Status, "status");
        QFETCH(QString, out);
        QFETCH(QString, err);
        QVERIFY2(QString::fromStdString(run.Out).contains(out), run.Out.c_str());
        QVERIFY2(QString::fromStdString(run.Err).contains(err), run.Err.c_str());
        QCOMPARE(run.Out.empty(), out.isEmpty());
        QCOMPARE(run.Err.empty(), err.isEmpty());
    }

    void cancelStopsALoad() {
        view::LoadProgress progress;
        progress.Cancel = true;
        QVERIFY_THROWS_EXCEPTION(view::LoadCancelled,
                                 view::OpenInput(TwoTones(), {.FFTsize = 4096}, progress));
    }
};

}  // namespace

QTEST_GUILESS_MAIN(TestViewModel)
#include "model_test.moc"
