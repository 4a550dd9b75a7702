// Levels corrected for the window and the estimate of a peak between bins, on reports that
// wavspec writes of generated tones.
#include "report/levels.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/report_reader.h"
#include "quorel/quorel.h"
#include "tests/support/subprocess.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

using fixture::PrintTo;

using WindowFunction = int32_t (*)(double*, int32_t);

struct GainCase {
    const char* Name;
    const char* Window;
    WindowFunction Apply;
};

const GainCase GainCases[] = {
    {"Hamming", "Hamming", WinHamming},
    {"Hanning", "Hanning", WinHanning},
    {"Triangular", "Triangular", WinTriangular},
    {"Welch", "Welch", WinWelch},
};

class Gain : public testing::TestWithParam<GainCase> {};

TEST_P(Gain, IsTheMeanOfTheLibrarysWindow) {
    for (int32_t n : {2, 3, 4, 5, 1023, 1024, 65537}) {
        std::vector<double> ones(static_cast<std::size_t>(n), 1.0);
        ASSERT_EQ(GetParam().Apply(ones.data(), n), 0);
        double sum = 0;
        for (double w : ones) sum += w;
        EXPECT_NEAR(report::CoherentGain(GetParam().Window, n), sum / n, 1e-12) << "N " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Gain, testing::ValuesIn(GainCases), fixture::RowName{});

TEST(Gain, IsOneWithoutAWindow) {
    EXPECT_EQ(report::CoherentGain("No", 4096), 1);
    EXPECT_EQ(report::CoherentGain("Unknown (No windows function)", 4096), 1);
    EXPECT_EQ(report::CoherentGain("", 4096), 1);
    EXPECT_EQ(report::CoherentGain("Hanning", 1), 1);
    EXPECT_EQ(report::CoherentGain("Hanning", 0), 1);
}

TEST(Level, OfAFullScaleSineIsZero) {
    EXPECT_DOUBLE_EQ(report::LevelDbfs(100, 1), 0);
    EXPECT_DOUBLE_EQ(report::LevelDbfs(50, 0.5), 0);
    EXPECT_NEAR(report::LevelDbfs(25, 0.5), -6.0206, 1e-4);
    EXPECT_EQ(report::LevelDbfs(0, 0.5), -std::numeric_limits<double>::infinity());
}

constexpr int Rate = 48000;
constexpr double ToneBin = 256;
// Channel 1 at -6.02 dBFS, channel 2 at -20 dBFS.
constexpr double Amplitude1 = 0.5;
constexpr double Amplitude2 = 0.1;

struct ToneCase {
    std::string Name;
    std::string Window;
    int Size = 0;
    /// How far the tones are from a bin centre, in bins.
    double Offset = 0;
};

std::vector<ToneCase> ToneCases() {
    std::vector<ToneCase> cases;
    for (const char* window : {"No", "Hamming", "Hanning", "Triangular", "Welch"}) {
        for (int size : {4096, 4095}) {
            for (double offset : {0.0, 0.3, 0.5}) {
                cases.push_back({std::string(window) + std::to_string(size) + "Offset" +
                                     std::to_string(static_cast<int>(offset * 10)),
                                 window, size, offset});
            }
        }
    }
    return cases;
}

class Levels : public testing::TestWithParam<ToneCase> {
  protected:
    report::Report Analyse() {
        const ToneCase& tone = GetParam();
        std::vector<double> samples;
        for (int j = 0; j < tone.Size; ++j) {
            const double x = 2 * std::numbers::pi * j / tone.Size;
            samples.push_back(Amplitude1 * std::sin((ToneBin + tone.Offset) * x + 0.3));
            samples.push_back(Amplitude2 * std::cos((2 * ToneBin + tone.Offset) * x));
        }
        const std::string wav = dir_.File("tone.wav");
        fixture::WriteSound(wav, samples, 2, Rate, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
        const auto run = fixture::RunProcess(
            WAVSPEC_PROGRAM,
            {"wavspec", wav, "-F", "-N", std::to_string(tone.Size), "-W", tone.Window},
            dir_.Path().string());
        EXPECT_EQ(run.Status, 0) << run.Out;
        return report::ReadReport(wav + ".txt");
    }

    fixture::TempDir dir_;
};

TEST_P(Levels, OfTheStrongestBinAndBetweenBins) {
    const ToneCase& tone = GetParam();
    const report::Report report = Analyse();
    const double gain = report::CoherentGain(tone.Window, tone.Size);
    const double binWidth = static_cast<double>(Rate) / tone.Size;
    const double expected[2] = {20 * std::log10(Amplitude1), 20 * std::log10(Amplitude2)};
    const double bins[2] = {ToneBin + tone.Offset, 2 * ToneBin + tone.Offset};
    const double amax[2] = {report.Totals.Amax1, report.Totals.Amax2};
    for (int channel : {1, 2}) {
        SCOPED_TRACE("channel " + std::to_string(channel));
        if (tone.Offset == 0) {
            EXPECT_NEAR(report::LevelDbfs(amax[channel - 1], gain), expected[channel - 1], 0.1);
        }
        const auto peak = report::ChannelPeak(report, channel);
        ASSERT_TRUE(peak.has_value());
        EXPECT_NEAR(peak->Level, expected[channel - 1], tone.Offset == 0 ? 0.1 : 0.5);
        EXPECT_NEAR(peak->Frequency / binWidth, bins[channel - 1], 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(Tones, Levels, testing::ValuesIn(ToneCases()), fixture::RowName{});

TEST(Peak, WithoutNeighboursStaysOnItsBin) {
    const auto peak = report::InterpolatePeak("No", 1000, 10, -160, -6, -160);
    EXPECT_NEAR(peak.Frequency, 1000, 1e-6);
    EXPECT_NEAR(peak.Level, -6, 1e-9);
}

TEST(Peak, OfEqualBinsIsHalfWay) {
    const auto peak = report::InterpolatePeak("Hanning", 1000, 10, -40, -7.5, -7.5);
    EXPECT_NEAR(peak.Frequency, 1005, 1e-6);
    EXPECT_NEAR(peak.Level, -7.5 + 1.42, 0.01);  // Hanning's scalloping loss
}

TEST(Peak, OfNonFiniteLevelsIsTheBinItself) {
    const double nan = std::nan("");
    const auto peak = report::InterpolatePeak("Welch", 1000, 10, nan, -6, nan);
    EXPECT_DOUBLE_EQ(peak.Frequency, 1000);
    EXPECT_DOUBLE_EQ(peak.Level, -6);
}

}  // namespace
