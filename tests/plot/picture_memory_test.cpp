// wavspec-plot under an address-space limit, at every step of a table from where the dynamic
// loader cannot start the program to where the picture has all it needs: wherever memory runs
// short (the report, the image, the fonts, the toolkit's fill thread), the run ends with a
// picture or with 2 and "not enough memory", never with a hang, an abort or a crash.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/subprocess.h"
#include "tests/support/wav_fixture.h"

namespace {

TEST(PictureMemory, EndsWithThePictureOrNotEnoughMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space";
#endif
    fixture::TempDir dir;
    const std::string wav = dir.File("a.wav");
    fixture::WriteSound(wav, fixture::Stereo(4096, {0.5, 40, 4096, 0}, {0.25, 90, 4096, 0}), 2,
                        8000);
    ASSERT_EQ(
        fixture::RunProcess(WAVSPEC_PROGRAM, {"wavspec", wav, "-F", "-N", "4096", "-W", "hanning"},
                            dir.Path().string())
            .Status,
        0);
    const std::string report = wav + ".txt";
    const std::string picture = dir.File("a.png");
    std::set<int> statuses;
    for (rlim_t kib = 61440; kib <= 131072; kib += 1024) {
        SCOPED_TRACE("address space " + std::to_string(kib) + " KiB");
        const fixture::ChildLimits limits{.AddressSpace = kib << 10};
        // Below the limit at which the program can start at all (the loader, the libraries'
        // own start-up), there is no drawing to test.
        const auto start = fixture::RunProcess(WAVSPEC_PLOT_PROGRAM, {"wavspec-plot", "--version"},
                                               dir.Path().string(), limits);
        if (start.Status != 0) continue;
        const auto run = fixture::RunProcess(
            WAVSPEC_PLOT_PROGRAM, {"wavspec-plot", report, picture}, dir.Path().string(), limits);
        statuses.insert(run.Status);
        ASSERT_EQ(run.Signal, 0) << run.Err;
        ASSERT_TRUE(run.Status == 0 || run.Status == 2) << run.Status << " " << run.Err;
        if (run.Status == 2) {
            EXPECT_NE(run.Err.find("not enough memory"), std::string::npos) << run.Err;
            EXPECT_FALSE(std::filesystem::exists(picture));
        } else {
            EXPECT_TRUE(std::filesystem::exists(picture));
            std::filesystem::remove(picture);
        }
    }
    // The table reaches from a shortage to a picture.
    EXPECT_TRUE(statuses.contains(2));
    EXPECT_TRUE(statuses.contains(0));
}

}  // namespace
