// wavspec frees what it owns on every way out: each exit status once, with the leak checker of
// the sanitizer build watching the program.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/subprocess.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

using fixture::PrintTo;

struct ExitCase {
    const char* Name;
    /// Words after the program name; "{wav}" is a 64-frame stereo file in the test folder.
    std::vector<std::string> Words;
    /// The status as the shell sees it.
    int Status;
    /// Sanitizer settings beyond the leak check, for the allocation failure.
    std::string AsanOptions = {};
};

const ExitCase ExitCases[] = {
    {"ReportWritten", {"{wav}", "-N", "64", "-F", "-W", "hanning"}, 0},
    {"NoPath", {}, 1},
    {"IllegalOption", {"{wav}", "-x"}, 1},
    {"HelpThenCannotOpen", {"missing.wav", "-h"}, 1},
    {"ShortRead", {"{wav}", "-N", "128"}, 2},
    {"BadSetting", {"{wav}", "-N", "1"}, 3},
    {"ReportFolderInTheWay", {"{folder}", "-N", "64"}, 4},
    // The sanitizer's allocator refuses the large block instead of taking the memory.
    {"OutOfMemory",
     {"{wav}", "-N", "100000000"},
     254,
     "allocator_may_return_null=1:max_allocation_size_mb=256"},
};

class ExitLeak : public testing::TestWithParam<ExitCase> {};

TEST_P(ExitLeak, FreesEverythingItOwns) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "leaks are checked in the sanitizer build";
#else
    const ExitCase& c = GetParam();
    fixture::TempDir dir;
    const std::string wav = dir.File("a.wav");
    fixture::WriteSound(wav, fixture::Stereo(64, {0.5, 4, 64}, {0.25, 8, 64}), 2, 8000);
    // A folder at the report's name makes the report fail after the whole analysis.
    const std::string folder = dir.File("b.wav");
    std::filesystem::copy_file(wav, folder);
    std::filesystem::create_directory(folder + ".txt");

    std::vector<std::string> argv = {"wavspec"};
    for (const std::string& word : c.Words) {
        argv.push_back(word == "{wav}" ? wav : word == "{folder}" ? folder : word);
    }
    std::string options = "detect_leaks=1:exitcode=99";
    if (!c.AsanOptions.empty()) options += ":" + c.AsanOptions;
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    const fixture::ProcessResult run = fixture::RunProcess(WAVSPEC_PROGRAM, argv, dir.Path());
    ::unsetenv("ASAN_OPTIONS");

    EXPECT_EQ(run.Status, c.Status) << run.Err;
    EXPECT_EQ(run.Err.find("LeakSanitizer"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("ERROR:"), std::string::npos) << run.Err;
#endif
}

INSTANTIATE_TEST_SUITE_P(EveryExit, ExitLeak, testing::ValuesIn(ExitCases), fixture::RowName{});

}  // namespace
