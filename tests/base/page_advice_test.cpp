// Page advice: the release gives back the whole pages inside its range, which read as zero, and
// keeps every byte of a page it covers in part; huge-page advice keeps every byte.
#include "base/page_advice.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_rows.h"

namespace {

using fixture::PrintTo;

const std::size_t Page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

struct ReleaseCase {
    const char* Name;
    /// The range released, in bytes from the first page's start.
    std::size_t From, Bytes;
    /// The whole pages inside it.
    std::size_t FirstPage, Pages;
};

const ReleaseCase ReleaseCases[] = {
    {"NothingReleasesNothing", 0, 0, 0, 0},
    {"LessThanAPageKeepsIt", 10, Page - 20, 0, 0},
    {"OneWholePage", Page, Page, 1, 1},
    {"PartsAroundWholePagesAreKept", Page / 2, 3 * Page, 1, 2},
    {"ToTheEnd", 2 * Page, 4 * Page, 2, 4},
};

class ReleasedPages : public testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleasedPages, ReadAsZeroAndTheRestIsKept) {
    const ReleaseCase& c = GetParam();
    constexpr std::size_t PageCount = 6;
    // A mapping of its own, so that no other memory shares its pages; every byte 0x5a.
    void* mapped = ::mmap(nullptr, PageCount * Page, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* memory = static_cast<unsigned char*>(mapped);
    std::fill(memory, memory + PageCount * Page, 0x5a);
    base::ReleasePages(memory + c.From, c.Bytes);
    for (std::size_t page = 0; page < PageCount; ++page) {
        const bool released = page >= c.FirstPage && page < c.FirstPage + c.Pages;
        const unsigned char expected = released ? 0 : 0x5a;
        EXPECT_TRUE(std::all_of(memory + page * Page, memory + (page + 1) * Page,
                                [&](unsigned char b) { return b == expected; }))
            << "page " << page;
    }
    ::munmap(mapped, PageCount * Page);
}

INSTANTIATE_TEST_SUITE_P(Ranges, ReleasedPages, testing::ValuesIn(ReleaseCases),
                         fixture::RowName{});

TEST(HugePageAdvice, KeepsEveryValue) {
    std::vector<double> values(std::size_t{3} << 20);
    for (std::size_t k = 0; k < values.size(); ++k) values[k] = static_cast<double>(k);
    base::AdviseHugePages(values.data(), values.size() * sizeof(double));
    for (std::size_t k = 0; k < values.size(); k += 4099) ASSERT_EQ(values[k], k);
}

}  // namespace
