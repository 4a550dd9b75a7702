// The picture drawn in-process: where its parts go, several reports in one picture, and reports
// whose values are not finite or too large for any axis.
#include "render/picture.h"

#include <cmath>
#include <limits>
#include <optional>
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QSvgGenerator>

#include "render/facts.h"
#include "render/legend.h"
#include "report/levels.h"
#include "tests/support/offscreen_application.h"
#include "tests/support/test_rows.h"

namespace {

void Application() { fixture::OffscreenApplication<QGuiApplication>("test_plot"); }

constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::nan("");

/// A report of FFT size n at rate with a tone of printed amplitude a at bin, its neighbours,
/// a weak bin every step bins, and ranges range sums.
report::Report ToneReport(int64_t n, double rate, int32_t bin, double a, const char* window,
                          int ranges = 8) {
    report::Report report;
    report.Totals.FFTsize = n;
    report.Totals.Window = window;
    report.Samplerate = rate;
    const auto bins = static_cast<int32_t>((n + 1) / 2);
    for (int32_t i = 1; i < bins; ++i) {
        double a1 = 0.001 * (1 + i % 7), a2 = 0.002;
        if (std::abs(i - bin) <= 1) a1 = i == bin ? a : a / 3;
        if (i == bin * 2) a2 = a / 2;
        report.DataLog.push_back({.Bin = i,
                                  .Amplitude1 = static_cast<float>(a1),
                                  .Amplitude2 = static_cast<float>(a2),
                                  .PhaseDifference = i == bin ? 90.0f : 10.0f});
    }
    const int32_t length = bins / ranges;
    for (int k = 1; k <= ranges; ++k) {
        report.Ranges.push_back({k * length, k * length * rate / n, 100.0 * k, 50.0 * k});
    }
    report.Totals.Fmax1 = bin * rate / n;
    report.Totals.Amax1 = a;
    report.Totals.Fmax2 = 2 * bin * rate / n;
    report.Totals.Amax2 = a / 2;
    return report;
}

std::string Svg(const std::vector<render::LabelledReport>& reports,
                const render::PlotOptions& options) {
    Application();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(options.Width, options.Height));
    {
        QPainter painter(&svg);
        render::DrawReports(painter, reports, options);
    }
    return buffer.data().toStdString();
}

QImage Png(const std::vector<render::LabelledReport>& reports, const render::PlotOptions& options) {
    Application();
    QImage image(options.Width, options.Height, QImage::Format_RGB32);
    QPainter painter(&image);
    render::DrawReports(painter, reports, options);
    return image;
}

/// The attribute values of svg that hold nan or inf (a regular expression overflows the stack
/// on a path's data).
std::vector<std::string> NonFiniteAttributes(const std::string& svg) {
    std::vector<std::string> found;
    for (std::size_t at = svg.find("=\""); at != std::string::npos; at = svg.find("=\"", at)) {
        const std::size_t end = svg.find('"', at + 2);
        if (end == std::string::npos) break;
        std::string value = svg.substr(at + 2, end - at - 2);
        for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (value.find("nan") != std::string::npos || value.find("inf") != std::string::npos) {
            found.push_back(value.substr(0, 80));
        }
        at = end + 1;
    }
    return found;
}

TEST(PictureLayout, LegendLiesOutsideEveryPanel) {
    for (int width : {400, 1600, 3000}) {
        render::PlotOptions options;
        options.Width = width;
        options.Height = width * 5 / 8;
        for (std::size_t count : {1, 3}) {
            std::vector<render::LabelledReport> reports;
            for (std::size_t k = 0; k < count; ++k) {
                reports.push_back(
                    {"r" + std::to_string(k) + ".txt", ToneReport(4096, 48000, 40, 50, "Hanning")});
            }
            const render::PictureLayout layout = render::LayOut(reports, options);
            SCOPED_TRACE(std::to_string(width) + " wide, " + std::to_string(count) + " reports");
            if (width >= 1600) {
                EXPECT_FALSE(layout.Legend.isEmpty());
            }
            for (const QRectF& panel : {layout.Spectrum, layout.Sums, layout.Phase}) {
                EXPECT_FALSE(layout.Legend.intersects(panel));
                EXPECT_TRUE(QRectF(0, 0, options.Width, options.Height).contains(panel));
            }
            EXPECT_LE(layout.Legend.bottom(), options.Height);
            EXPECT_LE(layout.Spectrum.bottom(), layout.Sums.top());
            EXPECT_LE(layout.Sums.bottom(), layout.Phase.top());
        }
    }
}

TEST(PictureLayout, LevelsAreInDbfsWithTheWindowCorrected) {
    // A printed 24.95 under Hanning (gain about a half) is a half of full scale: -6 dBFS.
    const report::Report report = ToneReport(4096, 48000, 40, 24.9878, "Hanning");
    const render::PictureLayout layout = render::LayOut(report, render::PlotOptions{});
    EXPECT_GT(layout.Level.High(), -6.02);
    EXPECT_LE(layout.Level.High(), 20);
    // The floor: the threshold, printed 0.000001, which the band marks.
    const double floor =
        report::LevelDbfs(report::DataLogThreshold, report::CoherentGain("Hanning", 4096));
    EXPECT_LT(layout.Level.Low(), -60);
    EXPECT_GE(layout.Level.Low(), floor - 20);
}

TEST(PictureLayout, LinearFrequencyEndsAfterTheContentWhenCropped) {
    // A tone at 440 Hz of a 48 kHz file and noise 80 dB under it.
    report::Report report = ToneReport(65536, 48000, 600, 50, "No");
    render::PlotOptions cropped;
    cropped.CropToContent = true;
    const render::PictureLayout layout = render::LayOut(report, cropped);
    EXPECT_GT(layout.Frequency.High(), 2 * 600 * 48000.0 / 65536);
    EXPECT_LE(layout.Frequency.High(), 2000);
    render::PlotOptions chosen;
    chosen.FrequencyMin = 100;
    chosen.FrequencyMax = 20000;
    chosen.LevelMin = -90;
    chosen.LevelMax = 10;
    const render::PictureLayout wide = render::LayOut(report, chosen);
    EXPECT_EQ(wide.Frequency.Low(), 100);
    EXPECT_EQ(wide.Frequency.High(), 20000);
    EXPECT_EQ(wide.Level.Low(), -90);
    EXPECT_EQ(wide.Level.High(), 10);
}

struct FrequencyRangeCase {
    const char* Name;
    bool Crop;
    std::optional<double> FrequencyMax;
    /// The axis' highest frequency at least and at most.
    double HighFrom, HighTo;
    /// Whether the legend says that the axis stops short of the content.
    bool Note;
};

const FrequencyRangeCase FrequencyRangeCases[] = {
    {"WholeBandByDefault", false, {}, 24000, 24000, false},
    {"CroppedOnDemand", true, {}, 2 * 600 * 48000.0 / 65536, 2000, true},
    {"ChosenEndBeforeTheCrop", true, 5000, 5000, 5000, false},
    {"ChosenEndWithoutCrop", false, 3000, 3000, 3000, false},
};

class FrequencyRange : public testing::TestWithParam<FrequencyRangeCase> {};

// A tone at 440 Hz of a 48 kHz file, its harmonic and bins 80 dB under it up to 24 kHz.
TEST_P(FrequencyRange, EndsWhereTheOptionsSayAndTheNoteTellsACrop) {
    const FrequencyRangeCase& c = GetParam();
    const std::vector<render::LabelledReport> reports{
        {"tone.txt", ToneReport(65536, 48000, 600, 50, "No")}};
    render::PlotOptions options;
    options.CropToContent = c.Crop;
    options.FrequencyMax = c.FrequencyMax;
    const render::PictureLayout layout = render::LayOut(reports, options);
    EXPECT_GE(layout.Frequency.High(), c.HighFrom);
    EXPECT_LE(layout.Frequency.High(), c.HighTo);
    const std::vector<render::Facts> facts = render::FactsOf(reports);
    bool note = false;
    for (const render::LegendEntry& entry :
         render::LegendEntries(facts, options, layout.Frequency)) {
        note = note || entry.Text.contains(QStringLiteral("no bin above is within 60 dB"));
    }
    EXPECT_EQ(note, c.Note);
}

INSTANTIATE_TEST_SUITE_P(Picture, FrequencyRange, testing::ValuesIn(FrequencyRangeCases),
                         fixture::RowName{});

struct SpanCase {
    const char* Name;
    std::string HeaderText;
    int64_t StartFrame;
    /// What the title says of the frames analysed; empty for nothing.
    std::string Says;
};

const std::string FileInfo =
    "File: tone.wav\nContainer: WAV (Microsoft)\nFormat: Signed 16 bit PCM\nChannels: 2\n"
    "Sample rate: 48000 Hz\nBits per sample: 16\nBlock align: 4 bytes\n"
    "Byte rate: 192000 bytes/s\nFrames: 240000\nDuration: 5.000 s";

const SpanCase SpanCases[] = {
    {"FirstBlockOfTheFile", FileInfo, 0, "65536 of 240000 frames (0.000-1.365 s of 5.000 s)"},
    {"LaterBlock", FileInfo, 96000, "65536 of 240000 frames (2.000-3.365 s of 5.000 s)"},
    {"PaneWithoutFileInfo", "", 0, ""},
};

class AnalysedSpan : public testing::TestWithParam<SpanCase> {};

TEST_P(AnalysedSpan, IsInTheTitleWhereTheFileInfoTellsIt) {
    const SpanCase& c = GetParam();
    report::Report report = ToneReport(65536, 48000, 600, 50, "Hanning");
    report.HeaderText = c.HeaderText;
    report.StartFrame = c.StartFrame;
    const std::string svg = Svg({{"tone.wav.txt", report}}, render::PlotOptions{});
    if (c.Says.empty()) {
        EXPECT_EQ(svg.find(" frames ("), std::string::npos);
    } else {
        EXPECT_NE(svg.find(c.Says), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Picture, AnalysedSpan, testing::ValuesIn(SpanCases), fixture::RowName{});

TEST(Picture, SeveralReportsOfOtherSizesAndRatesEachInTheirColours) {
    const std::vector<render::LabelledReport> reports{
        {"first.txt", ToneReport(4096, 48000, 40, 50, "Hanning")},
        {"second.txt", ToneReport(2047, 44100, 30, 20, "No")},
    };
    render::PlotOptions options;
    const std::string svg = Svg(reports, options);
    EXPECT_NE(svg.find("first.txt"), std::string::npos);
    EXPECT_NE(svg.find("second.txt"), std::string::npos);
    const QImage image = Png(reports, options);
    const render::PictureLayout layout = render::LayOut(reports, options);
    // Each report's channel 1 colour shows inside the spectrum panel.
    for (QRgb colour : {render::Channel1Colour, QRgb{0xffcc79a7}}) {
        int count = 0;
        const QRect area = layout.Spectrum.toRect().adjusted(2, 2, -2, -2);
        for (int y = area.top(); y < area.bottom(); ++y) {
            for (int x = area.left(); x < area.right(); ++x) count += image.pixel(x, y) == colour;
        }
        EXPECT_GT(count, 20) << QColor::fromRgba(colour).name().toStdString();
    }
}

struct OddCase {
    const char* Name;
    void (*Spoil)(report::Report&);
};

const OddCase OddCases[] = {
    {"RangeSumInfinite", [](report::Report& r) { r.Ranges[3].Sum1 = Inf; }},
    {"RangeSumsHuge",
     [](report::Report& r) {
         for (auto& range : r.Ranges) range.Sum2 = 1.7e308;
     }},
    {"RangeSumNaN", [](report::Report& r) { r.Ranges[0].Sum2 = NaN; }},
    {"FmaxNaN", [](report::Report& r) { r.Totals.Fmax1 = NaN; }},
    {"FmaxInfinite", [](report::Report& r) { r.Totals.Fmax2 = Inf; }},
    {"AmaxInfinite", [](report::Report& r) { r.Totals.Amax1 = Inf; }},
    {"AmaxHuge", [](report::Report& r) { r.Totals.Amax2 = 1.7e308; }},
    {"AmplitudesInfinite",
     [](report::Report& r) {
         for (auto& line : r.DataLog) line.Amplitude1 = static_cast<float>(Inf);
     }},
    {"AmplitudeNaN",
     [](report::Report& r) { r.DataLog[100].Amplitude2 = static_cast<float>(NaN); }},
    {"PhaseNaN",
     [](report::Report& r) { r.DataLog[39].PhaseDifference = static_cast<float>(NaN); }},
    {"SampleRateInfinite", [](report::Report& r) { r.Samplerate = Inf; }},
    {"SampleRateHuge", [](report::Report& r) { r.Samplerate = 1e308; }},
    {"SummaryNaN",
     [](report::Report& r) {
         r.Totals.PW = NaN;
         r.Totals.Const1 = Inf;
         r.Totals.Sum1 = -Inf;
     }},
};

class OddValues : public testing::TestWithParam<OddCase> {};

TEST_P(OddValues, AreDrawnWithoutNanOrInfInAnyAttribute) {
    report::Report report = ToneReport(4096, 48000, 40, 50, "Hamming");
    GetParam().Spoil(report);
    for (bool log : {false, true}) {
        render::PlotOptions options;
        options.LogFrequency = log;
        const std::string svg = Svg({{"odd.txt", report}}, options);
        EXPECT_EQ(NonFiniteAttributes(svg), std::vector<std::string>{}) << (log ? "log" : "linear");
        EXPECT_FALSE(Png({{"odd.txt", report}}, options).isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Picture, OddValues, testing::ValuesIn(OddCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Picture, SaysThatValuesAreNotFinite) {
    report::Report report = ToneReport(4096, 48000, 40, 50, "No");
    report.Ranges[1].Sum1 = Inf;
    EXPECT_NE(Svg({{"odd.txt", report}}, render::PlotOptions{}).find("not finite"),
              std::string::npos);
}

}  // namespace
