#include "measure/commands.h"

#include "measure/average_command.h"
#include "measure/table_commands.h"

namespace measure {

measurement::WelchSettings WelchSettingsOf(const CommandLine& line, const std::string& file,
                                           measurement::Progress report) {
    measurement::WelchSettings settings;
    settings.Path = file;
    settings.Span = line.Span;
    settings.Channels = line.Channels;
    settings.Segment = line.Segment;
    settings.Overlap = line.Overlap;
    settings.Window = line.Window;
    settings.Average = line.Average;
    settings.Report = std::move(report);
    return settings;
}

bool MeasureOne(const CommandLine& line, const std::string& file, Format format,
                const measurement::Progress& report, std::string& text,
                measurement::Failure& failure) {
    auto settings = WelchSettingsOf(line, file, report);
    switch (line.Run) {
        case Command::Average:
            return AverageText(line, settings, format, text, failure);
        case Command::Response:
            return ResponseText(line, settings, format, text, failure);
        default:
            break;
    }
    failure = {measurement::FailureKind::Settings, "not yet measured"};
    return false;
}

bool MeasureRows(const CommandLine& line, const std::string& file, Format format, bool named,
                 const measurement::Progress& report, FileRows& rows,
                 measurement::Failure& failure) {
    auto settings = WelchSettingsOf(line, file, report);
    rows.File = file;
    if (line.Run == Command::Distortion) {
        return DistortionRows(line, settings, format, rows, failure);
    }
    return BandRows(line, settings, format, named, rows, failure);
}

std::string JoinRows(const CommandLine& line, Format format, bool named,
                     const std::vector<FileRows>& files) {
    std::string text;
    if (format == Format::Json) {
        if (files.size() == 1) return files.front().Rows + "\n";
        text = "{\"files\": [";
        for (std::size_t f = 0; f < files.size(); ++f) {
            if (f > 0) text += ",\n";
            text += files[f].Rows;
        }
        return text + "]}\n";
    }
    text = line.Run == Command::Distortion ? DistortionHeader(line, format)
                                           : BandHeader(format, named);
    for (const auto& file : files) text += file.Rows;
    return text;
}

}  // namespace measure
