// The report file of wavspec: lines gathered in a large buffer and written into a file that
// replaces the target only when complete (base/file_replacement.h).
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/unique_file.h"
#include "base/zeroed_array.h"
#include "analysis/spectrum.h"
#include "console/failure.h"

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

    base::UniqueFile file_;
    base::ZeroedArray<char> buffer_;
    std::size_t used_ = 0;
    int error_ = 0;
};

/// Calls write with a sink into a new file at path, replacing an earlier file of that name only
/// when every line and the close succeeded; otherwise the earlier file stays as it was and
/// nothing new is left behind, also when a signal ends the process meanwhile. Throws
/// std::bad_alloc when memory is short.
Failure WriteReportFile(const std::string& path,
                        const std::function<void(const LineSink& sink)>& write);
