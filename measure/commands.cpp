#include "measure/commands.h"

#include "measure/average_command.h"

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

bool MeasureRows(const CommandLine&, const std::string&, Format, bool, const measurement::Progress&,
                 FileRows&, measurement::Failure& failure) {
    failure = {measurement::FailureKind::Settings, "not yet measured"};
    return false;
}

std::string JoinRows(const CommandLine&, Format, bool, const std::vector<FileRows>&) { return {}; }

}  // namespace measure
