// The whole report file of one small analysis, line by line, against a committed copy.
//
// The fixture is 64 frames at 8000 Hz whose 16-bit samples are exact integers, so that the
// expected numbers can be worked out without this program: channel 1 is a tone of amplitude
// 16384 on bin 16 over a level of 8192 (samples 8192, 24576, 8192, -8192, ...), channel 2 a
// square wave of period 8 between 4096 and -12288 (odd harmonics on bins 8 and 24 over a level
// of -4096). The run uses -N 64 -F -W hanning with the default 8 ranges, so the report has a
// data-log line for every bin, range lines at bins 4, 8, ..., 28 and the trailing range line of
// bin 31, and no first-bin warning (the peaks lie on bins 16 and 8).
//
// How golden/hanning_64.txt was checked: a separate NumPy computation of the same definitions
// (samples / 32768, the symmetric Hanning window 0.5 - 0.5 cos(2 pi x / 63), the unnormalised
// forward DFT, amplitudes over BinCount * 0.01, phases times 57.29577951308232, sums over
// BinCount * 100, PW over 2 * BinCount^2, half-away-from-zero rounding of 17 significant digits)
// gives every line exactly. By hand: bin 16 of channel 1 is the half-scale tone times the
// window's mean 31.5 / 64, 50 * 0.4921875 = 24.61 (Amax1 24.608400 at Fmax1 2000.00); CONST1 is
// the level 25 times the same mean, 12.30; F steps by 8000 / 64 = 125 Hz.
//
// The footer's description names the file's path, so the committed copy ends with "FILE INFO:"
// and the description after it is compared with the library's own.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quorel/owners.h"
#include "tests/console/header_description.h"
#include "tests/support/report_lines.h"
#include "tests/support/subprocess.h"
#include "tests/support/wav_fixture.h"

namespace {

std::vector<double> ExactSamples() {
    std::vector<double> samples;
    for (int j = 0; j < 64; ++j) {
        const int tone[4] = {8192, 24576, 8192, -8192};
        const int square = j % 8 < 4 ? 4096 : -12288;
        // The fixture writes with clipping, which scales by 32768: k / 32768 is stored as k.
        samples.push_back(tone[j % 4] / 32768.0);
        samples.push_back(square / 32768.0);
    }
    return samples;
}

TEST(GoldenReport, HanningWindowWithDataLog) {
    fixture::TempDir dir;
    const std::string wav = dir.File("golden.wav");
    fixture::WriteSound(wav, ExactSamples(), 2, 8000);

    fixture::ProcessResult run = fixture::RunProcess(
        WAVSPEC_PROGRAM, {"wavspec", wav, "-N", "64", "-F", "-W", "hanning"}, dir.Path());
    ASSERT_EQ(run.Status, 0) << run.Out;

    const std::string report = fixture::ReadText(wav + ".txt");
    const std::string footer = "\nFILE INFO:\n";
    const std::size_t footerAt = report.find(footer);
    ASSERT_NE(footerAt, std::string::npos) << report;

    const std::string golden = fixture::ReadText(WAVSPEC_GOLDEN_DIR "/hanning_64.txt");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(fixture::SplitLines(report.substr(0, footerAt + footer.size())),
              fixture::SplitLines(golden));
    EXPECT_EQ(report.substr(footerAt + footer.size()), fixture::HeaderDescription(wav) + "\n");
}

}  // namespace
