#include "view/input_file.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "base/regular_file.h"

namespace view {

std::string Message(const std::string& path, const std::string& reason) {
    return path + ": " + reason;
}

FileDescriptor OpenRegularFile(const std::string& path) {
    FileDescriptor file = base::OpenRegularFile(path.c_str());
    if (file) return file;
    if (errno == EISDIR) throw InputError(Message(path, "is a folder, not a file"));
    if (errno == ESPIPE) {
        throw InputError(
            Message(path, "is not a regular file (a FIFO, a device or a socket) and is not read"));
    }
    throw InputError(Message(path, std::strerror(errno)));
}

uint64_t FileBytes(int fd) {
    struct stat facts {};
    return ::fstat(fd, &facts) == 0 && facts.st_size > 0 ? static_cast<uint64_t>(facts.st_size) : 0;
}

}  // namespace view
