// Zeroed arrays: zero-filled and writable at every size, on a huge page's boundary when mapped,
// null with ENOMEM where the byte count would overflow, and given back in whole pages only.
#include "base/zeroed_array.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <gtest/gtest.h>

#include "tests/support/test_rows.h"

namespace {

using fixture::PrintTo;

enum class Way { Make, Map };

struct SizeCase {
    const char* Name;
    Way Made;
    std::size_t Count;
};

base::ZeroedArray<double> Zeroed(Way way, std::size_t count) {
    return way == Way::Make ? base::MakeZeroed<double>(count) : base::MapZeroed<double>(count);
}

const SizeCase SizeCases[] = {
    {"MakeEmpty", Way::Make, 0},
    {"MakeSmall", Way::Make, 100},
    {"MakeJustBelowAMapping", Way::Make, base::SmallestOwnMapping / sizeof(double) - 1},
    {"MakeMapped", Way::Make, base::SmallestOwnMapping / sizeof(double)},
    {"MakeSeveralHugePages", Way::Make, (std::size_t{5} << 20) / sizeof(double) + 3},
    {"MapEmpty", Way::Map, 0},
    {"MapSmall", Way::Map, 100},
    {"MapSeveralHugePages", Way::Map, (std::size_t{5} << 20) / sizeof(double) + 3},
};

class ZeroedSize : public testing::TestWithParam<SizeCase> {};

TEST_P(ZeroedSize, IsZeroFilledAndWritable) {
    const SizeCase& c = GetParam();
    base::ZeroedArray<double> array = Zeroed(c.Made, c.Count);
    ASSERT_NE(array, nullptr);
    EXPECT_TRUE(std::all_of(array.get(), array.get() + c.Count, [](double v) { return v == 0; }));
    std::fill(array.get(), array.get() + c.Count, 1.5);
    if (c.Count > 0) {
        EXPECT_EQ(array[c.Count - 1], 1.5);
    }
}

TEST_P(ZeroedSize, MappedArraysStartOnAHugePage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under the address sanitizer every array comes from calloc";
#endif
    const SizeCase& c = GetParam();
    const bool mapped =
        c.Count > 0 && (c.Made == Way::Map || c.Count * sizeof(double) >= base::SmallestOwnMapping);
    base::ZeroedArray<double> array = Zeroed(c.Made, c.Count);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array.get_deleter().Mapped > 0, mapped);
    if (mapped) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array.get()) % (std::size_t{2} << 20), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ZeroedSize, testing::ValuesIn(SizeCases), fixture::RowName{});

struct ReleaseCase {
    const char* Name;
    base::Pages Pages;
    std::size_t Count;
    /// The values given back, from the 0-based value First: their pages lie inside.
    std::size_t First, Values;
    /// The values that read as zero afterwards, when the array is a mapping of its own.
    std::size_t ZeroFrom, ZeroTo;
};

constexpr std::size_t PerSmallPage = 4096 / sizeof(double);
constexpr std::size_t PerHugePage = (std::size_t{2} << 20) / sizeof(double);

const ReleaseCase ReleaseCases[] = {
    {"SmallPagesWhollyInside", base::Pages::Small, 8 * PerSmallPage, PerSmallPage - 1,
     3 * PerSmallPage + 2, PerSmallPage, 4 * PerSmallPage},
    {"SmallPagesLessThanAPage", base::Pages::Small, 8 * PerSmallPage, 10, PerSmallPage, 0, 0},
    {"HugePagesOnlyWholeOnes", base::Pages::Huge, 3 * PerHugePage, 10, 2 * PerHugePage, PerHugePage,
     2 * PerHugePage},
    {"HugePagesNotAPart", base::Pages::Huge, 3 * PerHugePage, 0, PerHugePage - 1, 0, 0},
    {"FromCalloc", base::Pages::Small, 100, 0, 100, 0, 0},
};

class ZeroedRelease : public testing::TestWithParam<ReleaseCase> {};

TEST_P(ZeroedRelease, GivesBackOnlyWholePagesInside) {
    const ReleaseCase& c = GetParam();
    base::ZeroedArray<double> array = base::MakeZeroed<double>(c.Count, c.Pages);
    ASSERT_NE(array, nullptr);
    std::fill(array.get(), array.get() + c.Count, 1.5);
    base::ReleaseZeroed(array, c.First, c.Values);
    // Under the address sanitizer the arrays come from calloc, which keeps everything.
    const bool mapped = array.get_deleter().Mapped > 0;
    for (std::size_t i = 0; i < c.Count; ++i) {
        const bool given = mapped && i >= c.ZeroFrom && i < c.ZeroTo;
        if (array[i] != (given ? 0.0 : 1.5)) {
            ADD_FAILURE() << "value " << i << " is " << array[i];
            break;
        }
    }
    // What is given back can be used again: it is fresh zero-filled memory.
    std::fill(array.get(), array.get() + c.Count, 2.5);
    EXPECT_EQ(array[c.ZeroFrom], 2.5);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZeroedRelease, testing::ValuesIn(ReleaseCases), fixture::RowName{});

TEST(ZeroedArray, CountsWhoseBytesOverflowGiveNullAndENOMEM) {
    for (std::size_t count : {SIZE_MAX, SIZE_MAX / sizeof(double), SIZE_MAX / sizeof(double) - 1,
                              (SIZE_MAX - (std::size_t{4} << 20)) / sizeof(double) + 1}) {
        SCOPED_TRACE(count);
        errno = 0;
        EXPECT_EQ(base::MakeZeroed<double>(count), nullptr);
        EXPECT_EQ(errno, ENOMEM);
        errno = 0;
        EXPECT_EQ(base::MapZeroed<double>(count), nullptr);
        EXPECT_EQ(errno, ENOMEM);
    }
}

}  // namespace
