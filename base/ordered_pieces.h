// A long text made of numbered pieces, formatted on helper threads and handed on in order, so
// that formatting runs on several processors while the text goes out as one stream.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace base {

/// Formats pieces 0 .. count - 1 and gives each to write, in order: format(k, text) appends
/// piece k to text, which is empty. The caller writes and formats what no helper took, so that
/// it goes on alone where no helper thread starts, and while it waits for a helper's piece it
/// formats pieces further on whose room is free; at most a few pieces per thread are held at
/// once. What format or write throws ends the run once the threads have stopped, and is thrown
/// again. helpers is counted against UsableProcessors by the caller.
void FormatInOrder(std::size_t count, std::size_t helpers,
                   const std::function<void(std::size_t piece, std::string& text)>& format,
                   const std::function<void(const std::string& text)>& write);

}  // namespace base
