// The report file of wavspec: lines gathered in a large buffer and written into a new file beside
// the target (unnamed where the file system allows it), renamed over it only when complete.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/spectrum.h"
#include "console/failure.h"
#include "console/unique_handles.h"

/// Writes lines, each followed by a line end, to a stdio stream that it owns, and keeps the
/// first failure: once a write has failed, later lines are dropped.
class LineWriter {
  public:
    /// Takes the open file over; lines are gathered in a buffer large enough that reports of
    /// millions of lines need few writes.
    explicit LineWriter(std::FILE* file);
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    void Write(std::string_view line);
    /// Flushes and closes the stream; fails with the first failed write, flush or close.
    Failure Close();

  private:
    void Flush();
    void Fail();

    UniqueFile file_;
    ZeroedArray<char> buffer_;
    std::size_t used_ = 0;
    int error_ = 0;
};

/// Calls write with a sink into a new file at path, replacing an earlier file of that name only
/// when every line and the close succeeded; otherwise the earlier file stays as it was and
/// nothing new is left behind, also when a signal ends the process meanwhile. Throws
/// std::bad_alloc when memory is short.
Failure WriteReportFile(const std::string& path,
                        const std::function<void(const LineSink& sink)>& write);
