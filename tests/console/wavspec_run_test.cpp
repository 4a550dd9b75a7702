// wavspec end to end: the built program run as a child process from a table of command lines,
// checking standard output, standard error, the exit status and the report file.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/spectrum.h"
#include "quorel/owners.h"
#include "tests/console/expected_texts.h"
#include "tests/console/header_description.h"
#include "tests/support/subprocess.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

namespace fs = std::filesystem;
using fixture::PrintTo;

const std::string EarlierReport = "an earlier report\n";

enum class Sound {
    None,
    Pcm16,    ///< 4096 frames of two tones: enough for -N up to 4096, short for the default
    Float32,  ///< the same tones in a WAV file of float samples: opens, but is not plain
    Aiff,     ///< the same tones in an AIFF file
    NotAudio  ///< bytes that no reader takes for sound
};

enum class Report {
    Kept,      ///< the earlier report of that name is left as it was
    Replaced,  ///< the earlier report is replaced by a complete one
};

struct RunCase {
    const char* Name;
    Sound Input;
    /// Words after the program name; "{wav}" stands for the sound file's full path.
    std::vector<std::string> Words;
    /// Expected standard output, with "{usage}", "{header}" (the library's description of the
    /// file) and "{wav}" replaced.
    std::string Out;
    int Status;
    Report Earlier = Report::Kept;
    std::string Err = {};
    /// A text that the report must contain.
    std::string ReportHas = {};
    /// The sound file's name inside the test folder.
    std::string File = "a.wav";
    fixture::ChildLimits Limits = {};
};

const std::string WrittenOut = "{header}\n";

std::string LongFolders() {
    std::string folders;
    for (int i = 0; i < 6; ++i) folders += std::string(200, 'd') + "/";
    return folders;
}

const RunCase RunCases[] = {
    {"NoPathPrintsUsage", Sound::None, {}, "{usage}", 1},
    {"HelpAloneIsThePath", Sound::None, {"-h"}, "\nCan't open or unknown format: -h\n", 1},
    {"MissingFile", Sound::None, {"{wav}"}, "\nCan't open or unknown format: {wav}\n", 1},
    {"NotAudio",
     Sound::NotAudio,
     {"{wav}", "-N", "64"},
     "\nCan't open or unknown format: {wav}\n",
     1,
     Report::Kept},
    {"DefaultSizeIsShortRead",
     Sound::Pcm16,
     {"{wav}"},
     "{header}\n\nCan't read 65536 samles\n",
     2,
     Report::Kept},
    {"ShortReadNamesChosenSize",
     Sound::Pcm16,
     {"{wav}", "-N", "8192"},
     "{header}\n\nCan't read 8192 samles\n",
     2,
     Report::Kept},
    {"SmallSizeWritesReport",
     Sound::Pcm16,
     {"{wav}", "-N", "64"},
     WrittenOut,
     0,
     Report::Replaced,
     {},
     "\nFFTsize=64   Windows:No\n"},
    {"WholeFileAsBlock",
     Sound::Pcm16,
     {"{wav}", "-N4096"},
     WrittenOut,
     0,
     Report::Replaced,
     {},
     "\nFFTsize=4096   Windows:No\n"},
    {"WindowByName",
     Sound::Pcm16,
     {"{wav}", "-N", "64", "-w", "HANNING"},
     WrittenOut,
     0,
     Report::Replaced,
     {},
     "Windows:Hanning\n"},
    {"UnknownWindowNamed",
     Sound::Pcm16,
     {"{wav}", "-N", "64", "-W", "hann"},
     WrittenOut,
     0,
     Report::Replaced,
     {},
     "Windows:Unknown (No windows function)\n"},
    {"ClusterTurnsDataLogOn",
     Sound::Pcm16,
     {"{wav}", "-FN64"},
     WrittenOut,
     0,
     Report::Replaced,
     {},
     "     4: F=   500.0000 A1=  50.000573 A2=   0.000000"},
    {"RangesReadUpToFirstNonDigit",
     Sound::Pcm16,
     {"{wav}", "-N", "64", "-D", "4x"},
     WrittenOut,
     0,
     Report::Replaced,
     {},
     "\n   24: F=  3000.0000 sum1="},
    {"HelpThenNormalRun",
     Sound::Pcm16,
     {"{wav}", "-h", "-N", "64"},
     "{usage}{header}\n",
     0,
     Report::Replaced},
    {"DoubleDashRunsDefaults",
     Sound::Pcm16,
     {"{wav}", "--"},
     "{header}\n\nCan't read 65536 samles\n",
     2,
     Report::Kept},
    {"LongWordRunsDefaults",
     Sound::Pcm16,
     {"{wav}", "--help"},
     "{header}\n\nCan't read 65536 samles\n",
     2,
     Report::Kept},
    {"WordAfterDoubleDash", Sound::Pcm16, {"{wav}", "--", "-F"}, "{usage}", 1, Report::Kept},
    {"SecondPath", Sound::Pcm16, {"{wav}", "-N", "64", "b.wav"}, "{usage}", 1, Report::Kept},
    {"DashAlone", Sound::Pcm16, {"{wav}", "-"}, "{usage}", 1, Report::Kept},
    {"IllegalLetter",
     Sound::Pcm16,
     {"{wav}", "-x"},
     "{usage}",
     1,
     Report::Kept,
     "./wavspec: illegal option -- x\n"},
    {"ColonLetter",
     Sound::Pcm16,
     {"{wav}", "-N64", "-:"},
     "{usage}",
     1,
     Report::Kept,
     "./wavspec: illegal option -- :\n"},
    {"MissingArgument",
     Sound::Pcm16,
     {"{wav}", "-N"},
     "{usage}",
     1,
     Report::Kept,
     "./wavspec: option requires an argument -- N\n"},
    {"LetterAsSizeIsRefused", Sound::Pcm16, {"{wav}", "-NF"}, "\n{size0}\n", 3, Report::Kept},
    {"DashWordAsSizeIsRefused",
     Sound::Pcm16,
     {"{wav}", "-N", "-F"},
     "\n{size0}\n",
     3,
     Report::Kept},
    {"RangesWithoutDigitsRefused",
     Sound::Pcm16,
     {"{wav}", "-N", "64", "-D", "x"},
     "\n{ranges0}\n",
     3,
     Report::Kept},
    {"RangesUnusedWithoutSums",
     Sound::Pcm16,
     {"{wav}", "-N", "64", "-D", "x", "-s"},
     WrittenOut,
     0,
     Report::Replaced},
    {"ArgumentCutAt127Characters",
     Sound::Pcm16,
     {"{wav}", "-N", "64", "-D", std::string(127, '0') + "5"},
     "\n{ranges0}\n",
     3,
     Report::Kept},
    {"SizeBeyondIntegerRange",
     Sound::Pcm16,
     {"{wav}", "-N", "4294967360"},
     "\nFFT size 4294967360 lies outside the range -2147483648 .. 2147483647\n",
     3,
     Report::Kept},
    {"FloatWavIsNotPlain",
     Sound::Float32,
     {"{wav}", "-N", "64"},
     "{header}" + fixture::NotPlainWarning + "\n",
     0,
     Report::Replaced,
     {},
     "FILE INFO:\n{header}" + fixture::NotPlainWarning + "\n"},
    {"AiffIsNotPlain",
     Sound::Aiff,
     {"{wav}", "-N", "64"},
     "{header}" + fixture::NotPlainWarning + "\n",
     0,
     Report::Replaced,
     {},
     "FILE INFO:\n{header}" + fixture::NotPlainWarning + "\n"},
    {"PathWithoutExtension",
     Sound::Pcm16,
     {"{wav}", "-N", "64"},
     WrittenOut,
     0,
     Report::Replaced,
     {},
     {},
     "x"},
    {"PathLongerThan1024",
     Sound::Pcm16,
     {"{wav}", "-N", "64"},
     WrittenOut,
     0,
     Report::Replaced,
     {},
     {},
     LongFolders() + "a.wav"},
    {"ReportWriteFailsWhenFileSizeLimited",
     Sound::Pcm16,
     {"{wav}", "-FN256"},
     "{header}\n\nCan't write report file {wav}.txt: File too large\n",
     4,
     Report::Kept,
     {},
     {},
     "a.wav",
     {.FileSize = 1000}},
    {"ReportFailsUnderFileSizeLimitWithItsDefaultSignal",
     Sound::Pcm16,
     {"{wav}", "-FN256"},
     "{header}\n\nCan't write report file {wav}.txt: File too large\n",
     4,
     Report::Kept,
     {},
     {},
     "a.wav",
     {.FileSize = 1000, .FileSizeSignal = true}},
    {"FullStandardOutput",
     Sound::Pcm16,
     {"{wav}", "-N", "64"},
     "",
     5,
     Report::Replaced,
     "./wavspec: write error on standard output: No space left on device\n",
     {},
     "a.wav",
     {.Out = fixture::ChildOutput::Full}},
    {"ClosedStandardOutput",
     Sound::Pcm16,
     {"{wav}", "-N", "64"},
     "",
     5,
     Report::Replaced,
     "./wavspec: write error on standard output: Bad file descriptor\n",
     {},
     "a.wav",
     {.Out = fixture::ChildOutput::Closed}},
    {"StandardOutputReaderGone",
     Sound::Pcm16,
     {"{wav}", "-N", "64"},
     "",
     5,
     Report::Replaced,
     "./wavspec: write error on standard output: Broken pipe\n",
     {},
     "a.wav",
     {.Out = fixture::ChildOutput::ReaderGone}},
    {"FailedRunKeepsItsStatusWhenOutputFails",
     Sound::Pcm16,
     {"{wav}"},
     "",
     2,
     Report::Kept,
     "./wavspec: write error on standard output: No space left on device\n",
     {},
     "a.wav",
     {.Out = fixture::ChildOutput::Full}},
    {"UsageOnClosedStandardOutput",
     Sound::None,
     {},
     "",
     1,
     Report::Kept,
     "./wavspec: write error on standard output: Bad file descriptor\n",
     {},
     "a.wav",
     {.Out = fixture::ChildOutput::Closed}},
    {"BufferBeyondMemory",
     Sound::Pcm16,
     {"{wav}", "-N", "2000000000"},
     "{header}\n",
     254,
     Report::Kept,
     {},
     {},
     "a.wav",
     {.AddressSpace = rlim_t{1} << 31}},
};

void Replace(std::string& text, const std::string& token, const std::string& value) {
    for (std::size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
    }
}

void MakeSound(Sound sound, const std::string& path) {
    // Tones on bins 4 and 8 of a 64-point block, each over a level of its own.
    const fixture::Tone left{0.5, 4, 64, 0.1}, right{0.25, 8, 64, -0.05};
    const std::vector<double> tones = fixture::Stereo(4096, left, right);
    switch (sound) {
        case Sound::None:
            return;
        case Sound::Pcm16:
            return fixture::WriteSound(path, tones, 2, 8000);
        case Sound::Float32:
            return fixture::WriteSound(path, tones, 2, 8000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        case Sound::Aiff:
            return fixture::WriteSound(path, tones, 2, 8000, SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
        case Sound::NotAudio:
            return fixture::WriteBytes(path, "this is no sound file at all, only words\n");
    }
}

std::set<std::string> FilesUnder(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) names.insert(fs::relative(entry.path(), folder).string());
    }
    return names;
}

class WavspecRun : public testing::TestWithParam<RunCase> {};

TEST_P(WavspecRun, WritesOutputStatusAndReport) {
    const RunCase& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    if (c.Limits.AddressSpace != 0)
        GTEST_SKIP() << "the address sanitizer needs more address space";
#endif
    fixture::TempDir dir;
    const std::string wav = dir.File(c.File);
    const std::string report = wav + ".txt";
    fs::create_directories(fs::path(wav).parent_path());
    if (c.Input != Sound::None) {
        // libsndfile refuses long names, so the file is made under a short one and moved.
        const std::string made = dir.File("made");
        MakeSound(c.Input, made);
        fs::rename(made, wav);
    }
    fixture::WriteBytes(report, EarlierReport);

    const std::string header = fixture::HeaderDescription(wav);
    auto expand = [&](std::string text) {
        Replace(text, "{usage}", fixture::Usage);
        Replace(text, "{header}", header);
        Replace(text, "{wav}", wav);
        Replace(text, "{size0}", SettingsError({.FFTsize = 0}));
        Replace(text, "{ranges0}", SettingsError({.FFTsize = 64, .Ranges = 0}));
        return text;
    };
    std::vector<std::string> argv = {"./wavspec"};
    for (const std::string& word : c.Words) argv.push_back(expand(word));

    fixture::ProcessResult run = fixture::RunProcess(WAVSPEC_PROGRAM, argv, dir.Path(), c.Limits);

    EXPECT_EQ(run.Out, expand(c.Out));
    EXPECT_EQ(run.Err, c.Err);
    EXPECT_EQ(run.Status, c.Status);
    const std::string written = fixture::ReadText(report);
    switch (c.Earlier) {
        case Report::Kept:
            EXPECT_EQ(written, EarlierReport);
            break;
        case Report::Replaced:
            EXPECT_NE(written.find("\n\nFILE INFO:\n" + header), std::string::npos) << written;
            EXPECT_NE(written.find(expand(c.ReportHas)), std::string::npos) << written;
            break;
    }
    // Nothing but the sound file and its report is left: no temporary file survives a run.
    std::set<std::string> expected = {fs::relative(report, dir.Path()).string()};
    if (c.Input != Sound::None) expected.insert(fs::relative(wav, dir.Path()).string());
    EXPECT_EQ(FilesUnder(dir.Path()), expected);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, WavspecRun, testing::ValuesIn(RunCases), fixture::RowName{});

TEST(WavspecReport, TargetThatIsAFolderIsNotReplaced) {
    fixture::TempDir dir;
    const std::string wav = dir.File("a.wav");
    MakeSound(Sound::Pcm16, wav);
    fs::create_directory(wav + ".txt");
    fixture::WriteBytes(wav + ".txt/inside", EarlierReport);

    fixture::ProcessResult run =
        fixture::RunProcess(WAVSPEC_PROGRAM, {"wavspec", wav, "-N", "64"}, dir.Path());

    EXPECT_EQ(run.Out, fixture::HeaderDescription(wav) + "\n\nCan't write report file " + wav +
                           ".txt: Is a directory\n");
    EXPECT_EQ(run.Status, 4);
    EXPECT_EQ(FilesUnder(dir.Path()), (std::set<std::string>{"a.wav", "a.wav.txt/inside"}));
}

// A run under an address-space limit, at every step of a table from where the dynamic loader
// cannot start the program to where the run has all it needs: wherever memory runs short (the
// reader, the buffers, the transform's own allocations, the report), the run ends with 254 and
// nothing but the header, never with an abort or another failure's message.
struct ShortMemoryCase {
    const char* Name;
    std::vector<std::string> Options;
};

const ShortMemoryCase ShortMemoryCases[] = {
    {"PowerOfTwoWithDataLog", {"-N", "1024", "-F"}},
    {"PrimeSizeWithoutSums", {"-N", "65537", "-s"}},
    {"TwiceAPrime", {"-N", "2054"}},
};

class ShortMemory : public testing::TestWithParam<ShortMemoryCase> {};

TEST_P(ShortMemory, EndsWithTheReportOr254AndNothingElse) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space";
#endif
    const ShortMemoryCase& c = GetParam();
    fixture::TempDir dir;
    const std::string wav = dir.File("a.wav");
    fixture::WriteSound(wav, fixture::Stereo(70000, {0.5, 4, 64, 0.1}, {0.25, 8, 64, -0.05}), 2,
                        8000);
    const std::string header = fixture::HeaderDescription(wav);
    std::vector<std::string> argv = {"./wavspec", wav};
    argv.insert(argv.end(), c.Options.begin(), c.Options.end());

    std::set<int> statuses;
    // 8 KiB steps over the narrow band where the program starts but is short, then coarser.
    std::vector<rlim_t> limits;
    for (rlim_t kib = 10240; kib < 13312; kib += 8) limits.push_back(kib << 10);
    for (rlim_t kib = 13312; kib < 14336; kib += 64) limits.push_back(kib << 10);
    for (rlim_t kib = 14336; kib <= 40960; kib += 256) limits.push_back(kib << 10);
    for (rlim_t limit : limits) {
        SCOPED_TRACE("address space " + std::to_string(limit >> 10) + " KiB");
        fixture::WriteBytes(wav + ".txt", EarlierReport);
        fixture::ProcessResult run =
            fixture::RunProcess(WAVSPEC_PROGRAM, argv, dir.Path(), {.AddressSpace = limit});
        statuses.insert(run.Status);
        ASSERT_EQ(run.Signal, 0) << run.Err;
        if (run.Status == 127) {
            // The dynamic loader could not map the program; nothing of it ran.
            EXPECT_EQ(run.Out, "");
            EXPECT_NE(run.Err, "");
            continue;
        }
        ASSERT_TRUE(run.Status == 0 || run.Status == 254) << run.Status << " " << run.Out;
        EXPECT_EQ(run.Err, "");
        if (run.Status == 254) {
            EXPECT_TRUE(run.Out.empty() || run.Out == header + "\n") << run.Out;
            EXPECT_EQ(fixture::ReadText(wav + ".txt"), EarlierReport);
        } else {
            EXPECT_EQ(run.Out, header + "\n");
            EXPECT_NE(fixture::ReadText(wav + ".txt"), EarlierReport);
        }
        EXPECT_EQ(FilesUnder(dir.Path()), (std::set<std::string>{"a.wav", "a.wav.txt"}));
    }
    // The table reaches from a shortage to a run with all it needs.
    EXPECT_TRUE(statuses.contains(254));
    EXPECT_TRUE(statuses.contains(0));
}

INSTANTIATE_TEST_SUITE_P(Limits, ShortMemory, testing::ValuesIn(ShortMemoryCases),
                         fixture::RowName{});

}  // namespace
