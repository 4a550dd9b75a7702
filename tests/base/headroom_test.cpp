// The headroom probe: true for what can be mapped, false with ENOMEM beyond it.
#include "base/headroom.h"

#include <cerrno>
#include <cstdint>

#include <gtest/gtest.h>

namespace {

TEST(HasHeadroom, NothingAndAFewPagesFit) {
    EXPECT_TRUE(base::HasHeadroom(0));
    EXPECT_TRUE(base::HasHeadroom(std::size_t{1} << 20));
}

TEST(HasHeadroom, MoreThanTheAddressSpaceFailsWithENOMEM) {
    errno = 0;
    EXPECT_FALSE(base::HasHeadroom(SIZE_MAX / 2));
    EXPECT_EQ(errno, ENOMEM);
}

}  // namespace
