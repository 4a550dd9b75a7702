// The open of a file that is read only when it is a regular one.
#pragma once

#include "base/unique_fd.h"

namespace base {

/// Opens path for reading without ever waiting on it (the open of a FIFO without a writer, or of
/// some devices, would block) and keeps it only when it is a regular file; the descriptor is
/// blocking again when returned, close-on-exec, and never the controlling terminal. Otherwise
/// none, with errno: the reason the open or fstat gave, EISDIR for a folder, ESPIPE for anything
/// else that is not a regular file (a FIFO, a device, a socket), a reason open never gives.
UniqueFd OpenRegularFile(const char* path);

}  // namespace base
