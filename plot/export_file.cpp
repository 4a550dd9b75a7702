#include "plot/export_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "base/block_writer.h"
#include "base/file_replacement.h"

namespace plot {

namespace {

[[noreturn]] void Throw(int error) { throw std::runtime_error(std::strerror(error)); }

}  // namespace

void CommitExport(const std::string& target, const std::string& program,
                  const report::Report& report, const std::string& name, DataFormat format) {
    base::FileReplacement replacement;
    if (!replacement.Open(target, program)) Throw(errno);
    base::BlockWriter blocks(replacement.Fd());
    WriteExport(report, name, format, [&blocks](std::string_view piece) {
        if (!blocks.Write(piece)) Throw(errno);
    });
    if (!blocks.Finish() || !replacement.Commit()) Throw(errno);
}

}  // namespace plot
