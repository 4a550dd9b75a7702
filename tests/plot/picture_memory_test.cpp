// wavspec-plot under an address-space limit, at every step of a sweep from where the dynamic
// loader cannot start the program to where the picture has all it needs: wherever memory runs
// short (the libraries' start-up code before main, the report, the image, the fonts, the
// toolkit's fill thread), the run ends with a picture, with 2 and "not enough memory", or with
// the loader's own 127, never with a hang, an abort, a crash or another status.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <csignal>

#include <gtest/gtest.h>

#include "tests/support/subprocess.h"
#include "tests/support/wav_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* EarlierPicture = "an earlier picture";

struct PictureMemoryCase {
    const char* Name;
    /// The analysed file's frames and the size of the transform that wavspec is run with.
    int Frames;
    const char* FFTsize;
    const char* Picture;
};

const PictureMemoryCase PictureMemoryCases[] = {
    {"SmallDataLogAsPng", 4096, "4096", "a.png"},
    {"SmallDataLogAsSvg", 4096, "4096", "a.svg"},
    {"DataLogOf65536AsPng", 65536, "65536", "a.png"},
};

void PrintTo(const PictureMemoryCase& c, std::ostream* os) { *os << c.Name; }

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

/// A hang shows as this signal instead of a test that never ends; no run takes a fraction of it.
const fixture::ChildLimits HangGuard{.Signal = SIGKILL, .SignalAfter = std::chrono::minutes(2)};

fixture::ProcessResult RunUnder(rlim_t kib, const std::vector<std::string>& argv,
                                const fs::path& dir) {
    fixture::ChildLimits limits = HangGuard;
    limits.AddressSpace = kib << 10;
    return fixture::RunProcess(WAVSPEC_PLOT_PROGRAM, argv, dir.string(), limits);
}

/// The lowest limit, to 16 KiB, at which the dynamic loader can map the program.
rlim_t LoaderMinimumKiB(const std::vector<std::string>& argv, const fs::path& dir) {
    rlim_t refused = 16 << 10;
    rlim_t started = 1 << 20;
    EXPECT_NE(RunUnder(started, argv, dir).Status, 127) << "the program does not start at 1 GiB";
    while (started - refused > 16) {
        const rlim_t middle = (refused + started) / 2;
        (RunUnder(middle, argv, dir).Status == 127 ? refused : started) = middle;
    }
    return started;
}

class PictureMemory : public testing::TestWithParam<PictureMemoryCase> {};

TEST_P(PictureMemory, EndsWithThePictureOrNotEnoughMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space";
#endif
    const PictureMemoryCase& c = GetParam();
    fixture::TempDir dir;
    const std::string wav = dir.File("a.wav");
    fixture::WriteSound(wav, fixture::Stereo(c.Frames, {0.5, 40, 4096, 0}, {0.25, 90, 4096, 0}), 2,
                        8000);
    ASSERT_EQ(fixture::RunProcess(WAVSPEC_PROGRAM,
                                  {"wavspec", wav, "-F", "-N", c.FFTsize, "-W", "hanning"},
                                  dir.Path().string())
                  .Status,
              0);
    const std::string picture = dir.File(c.Picture);
    const std::vector<std::string> argv = {"wavspec-plot", "a.wav.txt", c.Picture};
    const std::set<std::string> before = {"a.wav", "a.wav.txt", c.Picture};

    // Just above the loader's minimum, the libraries' start-up code and the start of main run
    // short, in bands a few tens of KiB wide: those get fine steps, the drawing coarser ones.
    const rlim_t minimum = LoaderMinimumKiB(argv, dir.Path());
    std::vector<rlim_t> limits;
    for (rlim_t kib = minimum - 32; kib < minimum + 512; kib += 16) limits.push_back(kib);
    for (rlim_t kib = minimum + 512; kib < minimum + 2048; kib += 128) limits.push_back(kib);
    for (rlim_t kib = minimum + 2048; kib <= minimum + 65536; kib += 2048) limits.push_back(kib);

    std::set<int> statuses;
    for (rlim_t kib : limits) {
        SCOPED_TRACE("address space " + std::to_string(kib) + " KiB, the loader's minimum " +
                     std::to_string(minimum) + " KiB");
        fixture::WriteBytes(picture, EarlierPicture);
        const auto run = RunUnder(kib, argv, dir.Path());
        statuses.insert(run.Status);
        ASSERT_EQ(run.Signal, 0) << run.Err;
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(FilesIn(dir.Path()), before) << "a temporary picture is left";
        if (run.Status == 127) {
            // The dynamic loader could not map the program; nothing of it ran.
            EXPECT_NE(run.Err, "");
            continue;
        }
        ASSERT_TRUE(run.Status == 0 || run.Status == 2) << run.Status << " " << run.Err;
        if (run.Status == 2) {
            EXPECT_NE(run.Err.find("not enough memory"), std::string::npos) << run.Err;
            EXPECT_EQ(fixture::ReadText(picture), EarlierPicture);
        } else {
            EXPECT_EQ(run.Err, "");
            EXPECT_NE(fixture::ReadText(picture), EarlierPicture);
        }
    }
    // The sweep reaches from the loader's refusal through a shortage to a picture.
    EXPECT_TRUE(statuses.contains(127));
    EXPECT_TRUE(statuses.contains(2));
    EXPECT_TRUE(statuses.contains(0));
}

INSTANTIATE_TEST_SUITE_P(Limits, PictureMemory, testing::ValuesIn(PictureMemoryCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
