// The pictures of wavspec-measure: each command's PNG and SVG of the size asked for, drawn
// without a display, and the spectrogram's ridge where a generated sweep is at each time.
#include <cmath>
#include <string>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "tests/support/subprocess.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

using fixture::PrintTo;

constexpr int Rate = 8000;
constexpr double Seconds = 4;
constexpr double TwoPi = 6.283185307179586;

/// A sweep of amplitude 0.5 from f0 to f1 Hz over the file, linear or exponential in frequency.
struct Sweep {
    double From = 0, To = 0;
    bool Exponential = false;

    double FrequencyAt(double t) const {
        return Exponential ? From * std::pow(To / From, t / Seconds)
                           : From + (To - From) * t / Seconds;
    }
    double PhaseAt(double t) const {
        if (!Exponential) return TwoPi * (From * t + (To - From) * t * t / (2 * Seconds));
        const double k = std::log(To / From) / Seconds;
        return TwoPi * From * (std::exp(k * t) - 1) / k;
    }
};

/// Two channels: first rising, second falling, as interleaved samples.
std::vector<double> Sweeps(const Sweep& first, const Sweep& second) {
    const int frames = static_cast<int>(Rate * Seconds);
    std::vector<double> samples;
    for (int j = 0; j < frames; ++j) {
        const double t = static_cast<double>(j) / Rate;
        samples.push_back(0.5 * std::sin(first.PhaseAt(t)));
        samples.push_back(0.5 * std::sin(second.PhaseAt(t)));
    }
    return samples;
}

fixture::ProcessResult Measure(const fixture::TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), "wavspec-measure");
    return fixture::RunProcess(WAVSPEC_MEASURE_PROGRAM, args, dir.Path().string());
}

struct SizeCase {
    const char* Name;
    const char* Command;
    const char* Output;
};

class PictureSize : public testing::TestWithParam<SizeCase> {};

TEST_P(PictureSize, IsWhatWasAsked) {
    fixture::TempDir dir;
    fixture::WriteSound(dir.File("sweep.wav"), Sweeps({200, 3000}, {3000, 200}), 2, Rate);
    const auto run = Measure(dir, {GetParam().Command, "-N", "256", "--width", "640", "--height",
                                   "400", "-o", GetParam().Output, "sweep.wav"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, "");
    const std::string bytes = fixture::ReadText(dir.File(GetParam().Output));
    if (std::string(GetParam().Output).ends_with(".svg")) {
        EXPECT_EQ(bytes.rfind("<?xml", 0), 0u);
        EXPECT_NE(bytes.find("viewBox=\"0 0 640 400\""), std::string::npos);
        EXPECT_NE(bytes.find("</svg>"), std::string::npos);
        EXPECT_NE(bytes.find("<title>sweep.wav</title>"), std::string::npos);
        return;
    }
    const QImage image(QString::fromStdString(dir.File(GetParam().Output)), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 640);
    EXPECT_EQ(image.height(), 400);
}

INSTANTIATE_TEST_SUITE_P(Measure, PictureSize,
                         testing::Values(SizeCase{"AveragePng", "average", "a.png"},
                                         SizeCase{"AverageSvg", "average", "a.svg"},
                                         SizeCase{"ResponsePng", "response", "r.png"},
                                         SizeCase{"ResponseSvg", "response", "r.svg"},
                                         SizeCase{"BandsPng", "bands", "b.png"},
                                         SizeCase{"BandsSvg", "bands", "b.svg"},
                                         SizeCase{"SpectrogramPng", "spectrogram", "s.png"},
                                         SizeCase{"SpectrogramSvg", "spectrogram", "s.svg"}),
                         fixture::RowName{});

/// A run of rows (or columns) of a line of the picture that are not the page's white: a panel.
struct Stretch {
    int First = 0, Last = 0;
};

bool White(QRgb pixel) { return qRed(pixel) > 235 && qGreen(pixel) > 235 && qBlue(pixel) > 235; }

/// The runs of at least 40 pixels that are not white, along column x (vertical) or row y.
std::vector<Stretch> Panels(const QImage& image, int at, bool vertical) {
    std::vector<Stretch> runs;
    const int length = vertical ? image.height() : image.width();
    int start = -1;
    for (int k = 0; k <= length; ++k) {
        const bool inside =
            k < length && !White(vertical ? image.pixel(at, k) : image.pixel(k, at));
        if (inside && start < 0) start = k;
        if (!inside && start >= 0) {
            if (k - start >= 40) runs.push_back({start, k - 1});
            start = -1;
        }
    }
    return runs;
}

/// The brightest row of column x within a panel's rows.
int BrightestRow(const QImage& image, int x, const Stretch& rows) {
    int best = rows.First;
    int bestLight = -1;
    for (int y = rows.First + 1; y < rows.Last; ++y) {
        const QRgb p = image.pixel(x, y);
        const int light = qRed(p) + qGreen(p) + qBlue(p);
        if (light > bestLight) best = y, bestLight = light;
    }
    return best;
}

struct RidgeCase {
    const char* Name;
    Sweep Up, Down;
    bool LogFrequency;
};

class SpectrogramRidge : public testing::TestWithParam<RidgeCase> {};

TEST_P(SpectrogramRidge, FollowsTheSweep) {
    const RidgeCase& row = GetParam();
    fixture::TempDir dir;
    fixture::WriteSound(dir.File("sweep.wav"), Sweeps(row.Up, row.Down), 2, Rate);
    std::vector<std::string> args{"spectrogram", "-N",  "256", "--width", "800",
                                  "--height",    "600", "-o",  "s.png",   "sweep.wav"};
    if (row.LogFrequency) args.push_back("--log-frequency");
    const auto run = Measure(dir, args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    const QImage image(QString::fromStdString(dir.File("s.png")), "PNG");
    ASSERT_FALSE(image.isNull());
    const std::vector<Stretch> panels = Panels(image, image.width() / 2, true);
    ASSERT_EQ(panels.size(), 2u);
    // The panels' frames are their edges: time across from 0 to the end of the last segment
    // (4 s here), frequency up from 0 (31.25 Hz, the first bin, when logarithmic) to 4000 Hz.
    const std::vector<Stretch> across =
        Panels(image, (panels[0].First + panels[0].Last) / 2, false);
    ASSERT_FALSE(across.empty());
    const Stretch columns = across.front();
    const double low = row.LogFrequency ? Rate / 256.0 : 0, high = Rate / 2.0;
    for (std::size_t c = 0; c < 2; ++c) {
        const Sweep& sweep = c == 0 ? row.Up : row.Down;
        const Stretch& rows = panels[c];
        int previous = c == 0 ? rows.Last + 1 : rows.First - 1;
        for (double share : {0.2, 0.5, 0.8}) {
            const int x = columns.First + static_cast<int>(share * (columns.Last - columns.First));
            const double t =
                Seconds * (x + 0.5 - columns.First) / (columns.Last + 1 - columns.First);
            const double f = sweep.FrequencyAt(t);
            const double up = row.LogFrequency ? std::log(f / low) / std::log(high / low)
                                               : (f - low) / (high - low);
            const double expected = rows.Last + 1 - up * (rows.Last + 1 - rows.First);
            const int found = BrightestRow(image, x, rows);
            EXPECT_NEAR(found, expected, 3) << "channel " << c + 1 << " at " << t << " s";
            // The ridge moves as the sweep does: up the panel in channel 1, down in channel 2.
            EXPECT_TRUE(c == 0 ? found < previous : found > previous) << found << " " << previous;
            previous = found;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Measure, SpectrogramRidge,
    testing::Values(RidgeCase{"LinearSweepOnALinearAxis", {500, 3500}, {3500, 500}, false},
                    RidgeCase{"ExponentialSweepOnALogarithmicAxis",
                              {100, 3000, true},
                              {3000, 100, true},
                              true}),
    fixture::RowName{});

}  // namespace
