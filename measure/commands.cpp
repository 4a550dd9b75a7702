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
    // Files measured side by side take a thread each; one file alone may take several.
    if (line.Jobs > 1 && line.Files.size() > 1) settings.Threads = 1;
    return settings;
}

measurement::ResponseSettings ResponseSettingsOf(const CommandLine& line) {
    measurement::ResponseSettings response;
    response.Reference = line.Reference;
    response.H2 = line.H2;
    response.MinCoherence = line.MinCoherence;
    response.DelayAuto = line.DelayAuto;
    response.DelaySamples = line.DelaySamples;
    response.Smooth = line.Smooth;
    return response;
}

measurement::BandSettings BandSettingsOf(const CommandLine& line) {
    return {line.Fraction, line.BandLow, line.BandHigh, line.Weighting};
}

namespace {

/// distortion and bands of a single file asked for through MeasureOne.
bool MeasureRowsAsOne(const CommandLine& line, const measurement::WelchSettings& settings,
                      Format format, std::string& text, measurement::Failure& failure) {
    FileRows rows;
    bool measured = line.Run == Command::Distortion
                        ? DistortionRows(line, settings, format, rows, failure)
                        : BandRows(line, settings, format, false, rows, failure);
    if (measured) text = JoinRows(line, format, false, {rows});
    return measured;
}

}  // namespace

bool MeasureOne(const CommandLine& line, const std::string& file, Format format,
                const measurement::Progress& report, std::string& text,
                measurement::Failure& failure, const TextFlush& flush) {
    auto settings = WelchSettingsOf(line, file, report);
    switch (line.Run) {
        case Command::Average:
            return AverageText(line, settings, format, text, failure);
        case Command::Response:
            return ResponseText(line, settings, format, text, failure);
        case Command::Spectrogram:
            return SpectrogramText(line, settings, format, text, failure, flush);
        case Command::Distortion:
        case Command::Bands:
            break;
    }
    return MeasureRowsAsOne(line, settings, format, text, failure);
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
