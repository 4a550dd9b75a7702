// What an export of a report says of how its numbers were measured: the analysed file, its rate,
// the transform's size and window, and which frames the block took, from the report's summary
// and its FILE INFO lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "report/report.h"

namespace report {

/// How the numbers of an export were measured; each fact that the report does not tell is empty
/// or 0.
struct ExportSettings {
    /// The analysed file as FILE INFO names it.
    std::string File;
    /// The sample rate in Hz: FILE INFO's, else the one recovered from the walk's lines.
    double Rate = 0;
    /// The transform's size, which is also the frames the block took.
    int64_t Size = 0;
    std::string Window;
    /// The first frame of the block.
    int64_t StartFrame = 0;
    /// The frames of the whole file, when FILE INFO gives them.
    std::optional<int64_t> FileFrames;
};

/// The value of the FILE INFO line that begins with key (such as "Frames: "), without the key;
/// none when the text has no such line.
std::optional<std::string_view> FileInfoValue(std::string_view headerText, std::string_view key);

/// The settings of report.
ExportSettings ExportSettingsOf(const Report& report);

/// "65536 of 240000 frames (0.000-1.365 s of 5.000 s)": the part of the file the block took;
/// shorter where the settings do not tell the file's length or the rate, empty without a size.
std::string AnalysedSpanText(const ExportSettings& settings);

/// Appends the settings as "# name: value" lines (file, rate, size, window, start, frames), for
/// the comment block above a CSV table's header row.
void AppendSettingsComments(std::string& text, const ExportSettings& settings);

}  // namespace report
