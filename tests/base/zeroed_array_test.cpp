// Zeroed arrays: zero-filled and writable at every size, on a huge page's boundary when mapped,
// and null with ENOMEM where the byte count would overflow.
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
