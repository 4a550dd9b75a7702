// The driver in-process: a run depends on nothing but its own state, its arguments and its
// streams, so two runs in one process give the same result.
#include "console/console_driver.h"

#include <gtest/gtest.h>

#include "tests/console/captured_stream.h"
#include "tests/support/wav_fixture.h"

namespace {

TEST(RunConsole, RunsAgainFromAFreshState) {
    fixture::TempDir dir;
    const std::string wav = dir.File("a.wav");
    fixture::WriteSound(wav, fixture::Stereo(64, {0.5, 4, 64}, {0.25, 8, 64}), 2, 8000);
    const char* argv[] = {"wavspec", wav.c_str(), "-FN64", "-W", "welch", nullptr};

    std::string outputs[2], reports[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ConsoleState state;
        fixture::CapturedStream out, err;
        EXPECT_EQ(RunConsole(state, 5, argv, {out.get(), err.get()}), ExitStatus::ReportWritten);
        EXPECT_EQ(err.Text(), "");
        EXPECT_EQ(state.Settings.Analysis.WindowFunction, WindowKind::Welch);
        outputs[run] = out.Text();
        reports[run] = fixture::ReadText(wav + ".txt");
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(reports[0], reports[1]);
    EXPECT_NE(reports[0].find("FFTsize=64   Windows:Welch\n"), std::string::npos);
}

}  // namespace
