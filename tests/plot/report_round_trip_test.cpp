// The report as the analysis writes it, read back by wavspec-plot's reader: both variants, with
// the window's separators and several runs in one pane, so that the writer and the reader keep
// to the same text.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "analysis/spectrum.h"
#include "report/report_reader.h"
#include "tests/support/test_rows.h"

namespace {

constexpr uint32_t Samplerate = 44100;

/// A transformed block of random magnitudes and phases in which every third bin is silent, so
/// that the data log leaves bins out.
SpectrumBlock RandomBlock(int32_t fftSize, ReportVariant variant) {
    SpectrumBlock block(fftSize, Samplerate);
    if (!block.AllocateSamples()) return block;
    const double scale = AmplitudeScale(block.BinCount, variant);
    std::mt19937_64 random(static_cast<uint64_t>(fftSize));
    std::uniform_real_distribution<double> amplitude(0.001, 100),
        phase(-std::numbers::pi, std::numbers::pi);
    for (int32_t k = 0; k < block.BinCount; ++k) {
        const bool silent = k % 3 == 2;
        block.Channel1[k] = silent ? 0 : amplitude(random) * scale;
        block.Channel2[k] = silent ? 0 : amplitude(random) * scale;
        block.Channel1[block.BinCount + k] = phase(random);
        block.Channel2[block.BinCount + k] = phase(random);
    }
    return block;
}

struct RoundTripCase {
    const char* Name;
    ReportVariant Variant;
    const char* Separator;
    int32_t FFTsize;
    AnalysisSettings Settings;
    /// Runs written one after the other into the pane (1 for the file).
    int Runs;
};

class RoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, TheReaderTakesWhatTheWriterWrote) {
    const RoundTripCase& row = GetParam();
    AnalysisSettings settings = row.Settings;
    settings.FFTsize = row.FFTsize;
    const SpectrumBlock block = RandomBlock(row.FFTsize, row.Variant);
    ASSERT_TRUE(block.Channel1 != nullptr);

    std::string text;
    const LineSink sink = [&text](std::string_view line) {
        text.append(line);
        text.push_back('\n');
    };
    for (int run = 0; run < row.Runs; ++run) {
        if (run > 0) text += "Warning, not a plain WAV.\n  Possible incorrect results\n";
        WriteSpectrumReport(settings, block, row.Variant, sink,
                            "File: noise.wav\nSample rate: 44100 Hz\nDuration: 0.093 s",
                            row.Separator);
    }
    const report::Report report = report::ParseReport(text);

    EXPECT_EQ(report.Variant, row.Variant == ReportVariant::File ? report::ReportVariant::File
                                                                 : report::ReportVariant::Window);
    EXPECT_EQ(report.Runs, row.Runs);
    EXPECT_EQ(report.Totals.FFTsize, row.FFTsize);
    EXPECT_EQ(report.Totals.Window,
              row.Variant == ReportVariant::File ? std::string("Hanning") : std::string());
    EXPECT_EQ(report.Samplerate, Samplerate);
    const double scale = AmplitudeScale(block.BinCount, row.Variant);
    std::size_t logged = 0;
    for (int32_t bin = 1; bin < block.BinCount; ++bin) {
        if (!settings.DataLog || block.Channel1[bin] == 0) continue;
        ASSERT_LT(logged, report.DataLog.size());
        const report::DataLogLine& line = report.DataLog[logged++];
        EXPECT_EQ(line.Bin, bin);
        EXPECT_NEAR(line.Amplitude1, block.Channel1[bin] / scale, 5e-7);
        EXPECT_NEAR(line.Amplitude2, block.Channel2[bin] / scale, 5e-7);
        EXPECT_NEAR(line.Phase1, block.Channel1[block.BinCount + bin] * 180 / std::numbers::pi,
                    5e-6);
    }
    EXPECT_EQ(report.DataLog.size(), logged);
    if (settings.SumRanges) {
        EXPECT_GE(report.Ranges.size(), static_cast<std::size_t>(settings.Ranges));
        EXPECT_EQ(report.Ranges.back().Bin, block.BinCount - 1);
    } else {
        EXPECT_TRUE(report.Ranges.empty());
    }
    EXPECT_GT(report.Totals.Amax1, 0);
    EXPECT_EQ(report.HeaderText.empty(), row.Variant == ReportVariant::Window);
}

const AnalysisSettings Logged{.WindowFunction = WindowKind::Hanning, .DataLog = true, .Ranges = 5};
const AnalysisSettings Sums{.WindowFunction = WindowKind::Hanning, .DataLog = false};

INSTANTIATE_TEST_SUITE_P(
    Plot, RoundTrip,
    testing::Values(RoundTripCase{"File", ReportVariant::File, ".", 4096, Logged, 1},
                    RoundTripCase{"FileOddSize", ReportVariant::File, ".", 1023, Logged, 1},
                    RoundTripCase{"FileSumsOnly", ReportVariant::File, ".", 4096, Sums, 1},
                    RoundTripCase{"PanePoint", ReportVariant::Window, ".", 4096, Logged, 1},
                    RoundTripCase{"PaneComma", ReportVariant::Window, ",", 4096, Logged, 1},
                    RoundTripCase{"PaneArabicSeparator", ReportVariant::Window, "\u066b", 1023,
                                  Logged, 1},
                    RoundTripCase{"PaneThreeRuns", ReportVariant::Window, ",", 2048, Logged, 3},
                    RoundTripCase{"PaneSumsOnly", ReportVariant::Window, ",", 4096, Sums, 2}),
    fixture::RowName{});

}  // namespace
