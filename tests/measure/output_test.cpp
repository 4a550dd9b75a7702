// What wavspec-measure writes for inputs at the edges: silence as -inf (CSV) and null (JSON),
// never nan; a mono file's one channel; several files into a folder or one table.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/subprocess.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

using fixture::PrintTo;

struct OutputCase {
    const char* Name;
    std::vector<std::string> Args;
    /// The file read afterwards; empty: standard output.
    const char* Output;
    /// Texts it must hold and texts it must not.
    std::vector<std::string> Holds;
    std::vector<std::string> Lacks;
    bool Picture = false;
};

void Prepare(const fixture::TempDir& dir) {
    const int rate = 8000;
    fixture::WriteSound(dir.File("silence.wav"), fixture::Stereo(rate, {}, {}), 2, rate);
    fixture::WriteSound(dir.File("mono.wav"), fixture::Mono(rate, {0.5, 1000, rate}), 1, rate);
    fixture::WriteSound(dir.File("stereo.wav"),
                        fixture::Stereo(rate, {0.5, 1000, rate}, {0.25, 500, rate}), 2, rate);
    std::filesystem::create_directory(dir.File("out"));
}

class Output : public testing::TestWithParam<OutputCase> {};

TEST_P(Output, HoldsWhatItShould) {
    if (!WAVSPEC_MEASURE_PICTURES && GetParam().Picture) GTEST_SKIP() << "built without Qt";
    fixture::TempDir dir;
    Prepare(dir);
    std::vector<std::string> args{"wavspec-measure"};
    args.insert(args.end(), GetParam().Args.begin(), GetParam().Args.end());
    const auto run = fixture::RunProcess(WAVSPEC_MEASURE_PROGRAM, args, dir.Path());
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    std::string text =
        *GetParam().Output == '\0' ? run.Out : fixture::ReadText(dir.File(GetParam().Output));
    for (const auto& wanted : GetParam().Holds) {
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted << " in\n"
                                                        << text.substr(0, 2000);
    }
    for (const auto& unwanted : GetParam().Lacks) {
        EXPECT_EQ(text.find(unwanted), std::string::npos) << unwanted;
    }
}

const std::vector<std::string> NoNan{"nan", "NaN"};

INSTANTIATE_TEST_SUITE_P(
    Measure, Output,
    testing::Values(
        OutputCase{"SilenceInCsv",
                   {"average", "-N", "256", "-o", "-", "silence.wav"},
                   "",
                   {"frequency_hz,power1,power2,level1_db,level2_db\n0,0,0,-inf,-inf\n"},
                   NoNan},
        OutputCase{"SilenceInJson",
                   {"average", "-N", "256", "-o", "silence.json", "silence.wav"},
                   "silence.json",
                   {"\"level1_db\": [null, null", "\"level_unit\": \"dBFS\""},
                   {"nan", "inf"}},
        OutputCase{
            "SilentResponse",
            {"response", "-N", "256", "-o", "-", "silence.wav"},
            "",
            {"frequency_hz,h_re,h_im,magnitude_db,phase_deg,coherence,group_delay_ms\n0,,,,,,\n"},
            NoNan},
        OutputCase{"SilentDistortion",
                   {"distortion", "-N", "1024", "-o", "-", "silence.wav"},
                   "",
                   {"silence.wav,1,", ",-inf,"},
                   NoNan},
        OutputCase{"MonoAverage",
                   {"average", "-N", "256", "-o", "-", "mono.wav"},
                   "",
                   {"frequency_hz,power1,level1_db\n"},
                   {"power2"}},
        OutputCase{"MonoBands",
                   {"bands", "-N", "1024", "-o", "-", "mono.wav"},
                   "",
                   {"band_hz,center_hz,lower_hz,upper_hz,level1_db,level2_db\n", "\ntotal,,"},
                   NoNan},
        OutputCase{
            "SeveralFilesIntoAFolder",
            {"response", "-N", "256", "--format", "json", "-o", "out", "stereo.wav", "silence.wav"},
            "out/stereo.json",
            {"\"delay_samples\": ", "\"inverted\": ", "\"coherence\": ["},
            NoNan},
        OutputCase{
            "SeveralFilesInOneTable",
            {"distortion", "-N", "1024", "-o", "table.csv", "stereo.wav", "mono.wav"},
            "table.csv",
            {"file,channel,fundamental_hz,", "\nstereo.wav,1,", "\nstereo.wav,2,", "\nmono.wav,1,"},
            {"mono.wav,2"}},
        OutputCase{"BandsOfSeveralFilesNameThem",
                   {"bands", "-N", "1024", "-j", "2", "-o", "-", "stereo.wav", "mono.wav"},
                   "",
                   {"file,band_hz,", "\nstereo.wav,1000,", "\nmono.wav,total,"},
                   NoNan},
        OutputCase{"AveragePicture",
                   {"average", "-N", "256", "-o", "a.png", "stereo.wav"},
                   "a.png",
                   {"\x89PNG\r\n"},
                   {},
                   true},
        OutputCase{"ResponsePictureAsSvg",
                   {"response", "-N", "256", "-o", "r.svg", "stereo.wav"},
                   "r.svg",
                   {"<svg", "delay "},
                   {},
                   true},
        OutputCase{
            "BandPicturesOfSeveralFiles",
            {"bands", "-N", "1024", "--format", "png", "-o", "out", "stereo.wav", "mono.wav"},
            "out/mono.png",
            {"\x89PNG\r\n"},
            {},
            true},
        OutputCase{"SpectrogramPicture",
                   {"spectrogram", "-N", "256", "--log-frequency", "--width", "200", "--height",
                    "100", "-o", "s.png", "stereo.wav"},
                   "s.png",
                   {"\x89PNG\r\n"},
                   {},
                   true},
        // 500 columns of 100 rows: 3 MB of CSV, written a megabyte at a time; the last column's
        // middle is (499 x 16 + 8) / 8000 s.
        OutputCase{"LongSpectrogramDataInPieces",
                   {"spectrogram", "-N", "16", "--overlap", "0", "--width", "500", "--height",
                    "100", "-o", "long.csv", "stereo.wav"},
                   "long.csv",
                   {"time_s,frequency_hz,level1_db,level2_db\n0.001,", "\n0.999,"},
                   NoNan},
        OutputCase{"SpectrogramData",
                   {"spectrogram", "-N", "256", "--width", "20", "--height", "16", "-o", "s.csv",
                    "stereo.wav"},
                   "s.csv",
                   {"time_s,frequency_hz,level1_db,level2_db\n"},
                   NoNan}),
    fixture::RowName{});

}  // namespace
