// The names of the rows of table-driven tests: each row's Name shows in the test listing (CTest
// entries, --gtest_filter) and in GoogleTest's messages about the row.
#pragma once

#include <ostream>
#include <string>
#include <tuple>

namespace fixture {

/// Names each instance of a parameterised test after its row's Name, or the rows' Names one after
/// the other for a row of testing::Combine; the last argument of INSTANTIATE_TEST_SUITE_P.
struct RowName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return Of(info.param);
    }

  private:
    template <typename Row>
    static std::string Of(const Row& row) {
        return std::string(row.Name);
    }
    template <typename... Rows>
    static std::string Of(const std::tuple<Rows...>& rows) {
        return std::apply([](const Rows&... each) { return (Of(each) + ...); }, rows);
    }
};

/// Prints a row as its Name where GoogleTest shows a failed row's parameter. A test file brings
/// it in with `using fixture::PrintTo;` in the namespace of its rows, where GoogleTest looks.
template <typename Row>
requires requires(const Row& row, std::ostream& os) { os << row.Name; }
void PrintTo(const Row& row, std::ostream* os) { *os << row.Name; }

}  // namespace fixture
