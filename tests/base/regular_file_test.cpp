// The open of a regular file: a regular file opens, blocking again; a folder, a FIFO without a
// writer (which a plain open would wait on for ever), a device and a missing name are refused
// at once, each with its reason.
#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

using fixture::PrintTo;

struct OpenCase {
    const char* Name;
    /// Makes what is to be opened in the folder and gives its path.
    std::function<std::string(const fixture::TempDir& dir)> Make;
    /// 0 for a descriptor, else the errno of the refusal.
    int Reason;
};

const OpenCase OpenCases[] = {
    {"RegularFileOpens",
     [](const fixture::TempDir& dir) {
         std::ofstream(dir.File("file")) << "text";
         return dir.File("file");
     },
     0},
    {"EmptyRegularFileOpens",
     [](const fixture::TempDir& dir) {
         std::ofstream{dir.File("empty")};
         return dir.File("empty");
     },
     0},
    {"FolderIsEISDIR", [](const fixture::TempDir& dir) { return dir.Path().string(); }, EISDIR},
    {"FifoWithoutWriterIsRefusedAtOnce",
     [](const fixture::TempDir& dir) {
         const std::string path = dir.File("fifo");
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
     },
     ESPIPE},
    {"DeviceIsESPIPE", [](const fixture::TempDir&) { return std::string("/dev/null"); }, ESPIPE},
    {"MissingIsENOENT", [](const fixture::TempDir& dir) { return dir.File("missing"); }, ENOENT},
};

class OpenRegular : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenRegular, OpensOnlyARegularFile) {
    const OpenCase& c = GetParam();
    fixture::TempDir dir;
    const std::string path = c.Make(dir);
    errno = 0;
    const base::UniqueFd file = base::OpenRegularFile(path.c_str());
    if (c.Reason != 0) {
        EXPECT_FALSE(file);
        EXPECT_EQ(errno, c.Reason);
        return;
    }
    ASSERT_TRUE(file) << std::strerror(errno);
    const int flags = ::fcntl(file.get(), F_GETFL);
    EXPECT_EQ(flags & O_NONBLOCK, 0) << "the descriptor should be blocking again";
    EXPECT_NE(::fcntl(file.get(), F_GETFD) & FD_CLOEXEC, 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, OpenRegular, testing::ValuesIn(OpenCases), fixture::RowName{});

}  // namespace
