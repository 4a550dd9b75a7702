// The data export's file: the rows go to a new file as they are formatted, in whole blocks past
// the page cache where the file system allows it, and the file replaces the target only when
// complete (base/file_replacement.h).
#pragma once

#include <string>

#include "plot/data_export.h"
#include "report/report.h"

namespace plot {

/// Writes the export of report (named name in the text) in format in place of target, written
/// by program (which names a temporary file where one is needed): an earlier file there keeps
/// its permission bits and stays whole until the new one is complete. Throws
/// std::runtime_error with the reason when the file cannot be written, and what the export
/// throws; the target then stays as it was and nothing new is left.
void CommitExport(const std::string& target, const std::string& program,
                  const report::Report& report, const std::string& name, DataFormat format);

}  // namespace plot
