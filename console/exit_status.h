// Every exit status of wavspec, in one place.
#pragma once

/// Exit statuses of a run, as the shell sees them except OutOfMemory.
enum class ExitStatus : int {
    ReportWritten = 0,
    /// The usage text ended the run: no path, a refused option, or words left after them.
    Usage = 1,
    CannotOpen = 1,
    ShortRead = 2,
    /// A setting beyond what the analysis accepts; reported before the WAV file is opened.
    BadSetting = 3,
    /// The report file could not be written (a full disk, a file-size limit, a folder that
    /// refuses it); an earlier one of that name is left as it was.
    CannotWriteReport = 4,
    /// Standard output could not take what the run wrote to it, seen when the run ends. A
    /// report written before stays; a run that failed otherwise keeps its own status.
    CannotWriteOutput = 5,
    /// Memory ran short somewhere in the analysis (a buffer of the block, the reader, the
    /// transform, the report); nothing is printed for it, and the shell sees 254.
    OutOfMemory = -2,
};

/// The number the process ends with; OutOfMemory reaches the shell as 254.
constexpr int ExitCode(ExitStatus status) { return static_cast<int>(status); }
