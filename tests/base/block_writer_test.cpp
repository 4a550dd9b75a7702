// The block writer: every byte it is given reaches the file in order, however the pieces fall
// on its blocks, and a write beyond the file-size limit fails with the plain write's reason.
#include "base/block_writer.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/unique_fd.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"

namespace {

using fixture::PrintTo;

constexpr std::size_t Block = base::BlockWriter::BlockBytes;

struct PiecesCase {
    const char* Name;
    std::vector<std::size_t> Sizes;
};

const PiecesCase PiecesCases[] = {
    {"Nothing", {}},
    {"LessThanABlock", {100}},
    {"OneWholeBlock", {Block}},
    {"PiecesAcrossBlocksAndATail", std::vector<std::size_t>(10, Block / 3 + 7)},
    {"OnePieceOfSeveralBlocks", {3 * Block + 5}},
    {"EmptyPiecesBetween", {Block - 1, 0, 1, 0, Block + 1}},
};

/// Bytes that differ from place to place, so that a block out of order or twice shows.
std::string Bytes(std::size_t from, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t k = 0; k < size; ++k) {
        bytes[k] = static_cast<char>('a' + (from + k) % 23 + (from + k) / Block % 3);
    }
    return bytes;
}

class BlockWrites : public testing::TestWithParam<PiecesCase> {};

TEST_P(BlockWrites, PutEveryByteInTheFileInOrder) {
    fixture::TempDir dir;
    const std::string path = dir.File("file");
    std::string expected;
    {
        base::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        ASSERT_TRUE(fd);
        base::BlockWriter writer(fd.get());
        for (const std::size_t size : GetParam().Sizes) {
            const std::string piece = Bytes(expected.size(), size);
            ASSERT_TRUE(writer.Write(piece));
            expected += piece;
        }
        ASSERT_TRUE(writer.Finish());
    }
    const std::string written = fixture::ReadText(path);
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

INSTANTIATE_TEST_SUITE_P(Pieces, BlockWrites, testing::ValuesIn(PiecesCases), fixture::RowName{});

// A child reaches its file-size limit halfway through a block: the direct write falls short,
// and the plain write after it says why, as every writer of the programs does.
TEST(BlockWrites, BeyondTheFileSizeLimitFailWithEFBIG) {
    fixture::TempDir dir;
    const std::string path = dir.File("file");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{Block + Block / 2, Block + Block / 2};
        ::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
        base::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd) ::_exit(11);
        base::BlockWriter writer(fd.get());
        errno = 0;
        bool written = true;
        for (int k = 0; k < 4 && written; ++k) written = writer.Write(Bytes(0, Block));
        if (written) written = writer.Finish();
        ::_exit(written ? 12 : errno == EFBIG ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
