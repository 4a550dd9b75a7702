#include "base/regular_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace base {

UniqueFd OpenRegularFile(const char* path) {
    UniqueFd file(::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file) return file;
    struct stat facts {};
    const bool known = ::fstat(file.get(), &facts) == 0;
    if (!known || !S_ISREG(facts.st_mode)) {
        const int reason = !known ? errno : S_ISDIR(facts.st_mode) ? EISDIR : ESPIPE;
        file.reset();
        errno = reason;
        return file;
    }
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0) ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    return file;
}

}  // namespace base
