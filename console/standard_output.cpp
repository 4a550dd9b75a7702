#include "console/standard_output.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "console/exit_status.h"

void KeepStandardDescriptorsOpen() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
        // open takes the lowest free descriptor, which is this one.
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

ExitStatus FinishStandardOutput(ExitStatus status, std::FILE* out, std::FILE* err,
                                const char* program) {
    errno = 0;
    const bool flushed = std::fflush(out) == 0;
    if (flushed && !std::ferror(out)) return status;
    // A write that failed earlier left its errno long behind; a failed flush names its own.
    const int error = !flushed && errno != 0 ? errno : EIO;
    std::fprintf(err, "%s: write error on standard output: %s\n",
                 program != nullptr ? program : "wavspec", std::strerror(error));
    std::fflush(err);
    return status == ExitStatus::ReportWritten ? ExitStatus::CannotWriteOutput : status;
}
