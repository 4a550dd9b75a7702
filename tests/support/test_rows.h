// The names of the rows of table-driven tests: each row's Name shows in the test listing (CTest
// entries, --gtest_filter) and in GoogleTest's messages about the row.
#pragma once

#include <ostream>
#include <string>

namespace fixture {

/// Names each instance of a parameterised test after its row's Name; the last argument of
/// INSTANTIATE_TEST_SUITE_P.
struct RowName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return std::string(info.param.Name);
    }
};

/// Prints a row as its Name where GoogleTest shows a failed row's parameter. A test file brings
/// it in with `using fixture::PrintTo;` in the namespace of its rows, where GoogleTest looks.
template <typename Row>
requires requires(const Row& row, std::ostream& os) { os << row.Name; }
void PrintTo(const Row& row, std::ostream* os) { *os << row.Name; }

}  // namespace fixture
