// wavspec-measure on input it cannot measure: one line on standard error that names the file and
// the reason, a documented nonzero status, and no output left behind or changed.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/subprocess.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

using fixture::PrintTo;

struct BadCase {
    const char* Name;
    std::vector<std::string> Args;
    int Status;
    const char* Says;
    /// Usage errors found by the option scanner add the pointer to --help.
    std::size_t Lines = 1;
    bool Picture = false;
};

/// The files every case may name: half a second of stereo and of mono tone, a text file, and an
/// earlier output that a failed run must leave as it was.
void Prepare(const fixture::TempDir& dir) {
    const int rate = 8000;
    fixture::WriteSound(dir.File("stereo.wav"),
                        fixture::Stereo(rate / 2, {0.5, 1000, rate}, {0.25, 500, rate}), 2, rate);
    fixture::WriteSound(dir.File("mono.wav"), fixture::Mono(rate / 2, {0.5, 1000, rate}), 1, rate);
    fixture::WriteBytes(dir.File("notes.txt"), "Some notes\nabout a recording\n");
    fixture::WriteBytes(dir.File("earlier.csv"), "earlier\n");
}

std::vector<std::string> Listing(const fixture::TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class BadInput : public testing::TestWithParam<BadCase> {};

TEST_P(BadInput, OneLineAndNoOutput) {
    if (!WAVSPEC_MEASURE_PICTURES && GetParam().Picture) GTEST_SKIP() << "built without Qt";
    fixture::TempDir dir;
    Prepare(dir);
    std::vector<std::string> args{"wavspec-measure"};
    args.insert(args.end(), GetParam().Args.begin(), GetParam().Args.end());
    const auto before = Listing(dir);
    const auto run = fixture::RunProcess(WAVSPEC_MEASURE_PROGRAM, args, dir.Path());

    EXPECT_EQ(run.Status, GetParam().Status);
    EXPECT_EQ(run.Out, "");
    ASSERT_FALSE(run.Err.empty());
    EXPECT_EQ(run.Err.rfind("wavspec-measure: ", 0), 0u) << run.Err;
    EXPECT_NE(run.Err.find(GetParam().Says), std::string::npos) << run.Err;
    EXPECT_EQ(static_cast<std::size_t>(std::count(run.Err.begin(), run.Err.end(), '\n')),
              GetParam().Lines)
        << run.Err;
    EXPECT_EQ(Listing(dir), before);
    EXPECT_EQ(fixture::ReadText(dir.File("earlier.csv")), "earlier\n");
}

INSTANTIATE_TEST_SUITE_P(
    Measure, BadInput,
    testing::Values(
        BadCase{"NotARecording",
                {"average", "-o", "earlier.csv", "notes.txt"},
                2,
                "notes.txt: not a recording that can be read"},
        BadCase{
            "MissingFile", {"bands", "-o", "earlier.csv", "none.wav"}, 2, "none.wav: no such file"},
        BadCase{"MonoResponse",
                {"response", "-N", "256", "-o", "earlier.csv", "mono.wav"},
                3,
                "mono.wav: a mono file has one channel; response needs two"},
        BadCase{"ShorterThanASegment",
                {"average", "-o", "earlier.csv", "stereo.wav"},
                3,
                "stereo.wav: the part (4000 frames) is shorter than one segment (16384)"},
        BadCase{"StartPastTheEnd",
                {"distortion", "-N", "256", "--start", "1", "-o", "earlier.csv", "stereo.wav"},
                3,
                "stereo.wav: the start lies past the end of the file"},
        BadCase{"OneSegmentResponse",
                {"response", "-N", "4000", "-o", "earlier.csv", "stereo.wav"},
                3,
                "stereo.wav: the part gives one segment"},
        BadCase{"SegmentBelowSixteen",
                {"average", "-N", "8", "-o", "earlier.csv", "stereo.wav"},
                1,
                "--segment 8: the segment must be at least 16",
                2},
        BadCase{"OverlapOfAHundredPercent",
                {"average", "--overlap", "100", "-o", "earlier.csv", "stereo.wav"},
                1,
                "--overlap 100: not a percentage from 0 to below 100",
                2},
        BadCase{"UnknownWindow",
                {"average", "-W", "gauss", "stereo.wav"},
                1,
                "--window gauss: unknown window",
                2},
        BadCase{"UnknownWeighting",
                {"bands", "--weighting", "B", "stereo.wav"},
                1,
                "--weighting B: unknown weighting",
                2},
        BadCase{"UnwritableOutput",
                {"average", "-N", "256", "-o", "missing/out.csv", "stereo.wav"},
                4,
                "cannot write missing/out.csv: No such file or directory"},
        BadCase{"OneBadFileOfATable",
                {"bands", "-N", "256", "-o", "earlier.csv", "stereo.wav", "notes.txt"},
                2,
                "notes.txt: not a recording that can be read"},
        BadCase{"UnwritablePicture",
                {"spectrogram", "-N", "256", "-o", "missing/out.png", "stereo.wav"},
                4,
                "stereo.wav: cannot write missing/out.png: No such file or directory",
                1,
                true},
        BadCase{"PictureOfNoRecording",
                {"average", "-N", "256", "-o", "earlier.svg", "notes.txt"},
                2,
                "notes.txt: not a recording that can be read",
                1,
                true},
        BadCase{"PictureOfAPartTooShort",
                {"response", "-o", "earlier.png", "stereo.wav"},
                3,
                "stereo.wav: the part (4000 frames) is shorter than one segment (16384)",
                1,
                true},
        BadCase{"DistortionPicture",
                {"distortion", "-N", "256", "-o", "d.png", "stereo.wav"},
                1,
                "d.png: distortion draws no picture",
                1,
                true},
        BadCase{"PictureToStandardOutput",
                {"spectrogram", "-N", "256", "--format", "png", "-o", "-", "stereo.wav"},
                1,
                "-: a picture is written to a file or a folder"},
        BadCase{"ChannelTheFileLacks",
                {"average", "--channels", "1,3", "-o", "earlier.csv", "stereo.wav"},
                3,
                "stereo.wav: the file has 2 channels, no channel 3"}),
    fixture::RowName{});

}  // namespace
