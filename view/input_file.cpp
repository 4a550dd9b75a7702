#include "view/input_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace view {

std::string Message(const std::string& path, const std::string& reason) {
    return path + ": " + reason;
}

FileDescriptor OpenRegularFile(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file) throw InputError(Message(path, std::strerror(errno)));
    struct stat facts {};
    if (::fstat(file.get(), &facts) != 0) throw InputError(Message(path, std::strerror(errno)));
    if (S_ISDIR(facts.st_mode)) throw InputError(Message(path, "is a folder, not a file"));
    if (!S_ISREG(facts.st_mode)) {
        throw InputError(
            Message(path, "is not a regular file (a FIFO, a device or a socket) and is not read"));
    }
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0) ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    return file;
}

uint64_t FileBytes(int fd) {
    struct stat facts {};
    return ::fstat(fd, &facts) == 0 && facts.st_size > 0 ? static_cast<uint64_t>(facts.st_size) : 0;
}

}  // namespace view
