// Each command of the program: the measurement of one file through the layer, rendered as the
// text of an output.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "measure/command_line.h"
#include "measurement/bands.h"
#include "measurement/failure.h"
#include "measurement/response.h"

namespace measure {

/// The layer's settings of line for file, with report as its progress.
measurement::WelchSettings WelchSettingsOf(const CommandLine& line, const std::string& file,
                                           measurement::Progress report);

/// The layer's response settings of line.
measurement::ResponseSettings ResponseSettingsOf(const CommandLine& line);

/// The layer's band settings of line.
measurement::BandSettings BandSettingsOf(const CommandLine& line);

/// Hands on the text made so far and empties it; false when it cannot be written (the reason
/// is the caller's to keep). Empty: the text is kept whole.
using TextFlush = std::function<bool(std::string& text)>;

/// Measures file for the commands with one output per file (average, response, spectrogram)
/// and renders it as format (Table, Csv or Json) into text; a long text goes through flush in
/// pieces as it is made, when there is one.
bool MeasureOne(const CommandLine& line, const std::string& file, Format format,
                const measurement::Progress& report, std::string& text,
                measurement::Failure& failure, const TextFlush& flush = {});

/// The rows of one file in the one table of distortion and bands, for several files.
struct FileRows {
    std::string File;
    /// The rendered rows (CSV lines, JSON objects or table lines), without header.
    std::string Rows;
};

/// Measures file for distortion or bands and renders its rows as format; the header of the
/// table comes from TableHeader.
bool MeasureRows(const CommandLine& line, const std::string& file, Format format, bool named,
                 const measurement::Progress& report, FileRows& rows,
                 measurement::Failure& failure);

/// Joins the rows of every file into the table of distortion or bands.
std::string JoinRows(const CommandLine& line, Format format, bool named,
                     const std::vector<FileRows>& files);

}  // namespace measure
