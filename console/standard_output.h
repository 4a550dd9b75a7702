// The standard streams of the program itself: kept from landing on the run's own files, and
// checked at the end of the run.
#pragma once

#include <cstdio>

#include "console/exit_status.h"

/// Puts /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file the
/// run opens takes their place: read-only on 0 and 1, so that writes to a closed standard
/// output still fail, write-only on 2.
void KeepStandardDescriptorsOpen();

/// Flushes out and returns status, unless out lost a write or its flush failed: then one line
/// naming the reason goes to err, headed by program, and a successful run ends with
/// ExitStatus::CannotWriteOutput instead (a failed one keeps its status).
ExitStatus FinishStandardOutput(ExitStatus status, std::FILE* out, std::FILE* err,
                                const char* program);
