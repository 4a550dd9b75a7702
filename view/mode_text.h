// Texts that every measurement mode's page writes: the heading of its plot and its exports.
#pragma once

#include <string>

#include <QStringList>

#include "measurement/welch.h"
#include "view/mode_plot.h"

namespace view {

/// The heading of a measurement's plot: the file's name and what is drawn, then the settings
/// (segment, window, overlap, averaging, segments) and the analysed seconds.
QStringList ModeHeading(const std::string& path, const std::string& what,
                        const measurement::WelchFacts& facts);

/// Writes data's picture or the CSV text csv to path, as the extension says (.png, .svg, .csv);
/// false with message set to one line when it cannot.
bool ExportMode(const std::string& path, const PlotData& data, const std::string& csv,
                std::string& message);

/// value in fixed notation with decimals places, "-inf" and "-" for what is no number.
QString FixedText(double value, int decimals);

}  // namespace view
