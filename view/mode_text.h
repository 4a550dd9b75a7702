// Texts that the measurement modes' pages write: the heading of a plot, a readout's numbers.
#pragma once

#include <string>

#include <QStringList>

#include "measurement/welch.h"

namespace view {

/// The heading of a measurement's plot: the file's name and what is drawn, then the settings
/// (segment, window, overlap, averaging, segments) and the analysed seconds.
QStringList ModeHeading(const std::string& path, const std::string& what,
                        const measurement::WelchFacts& facts);

/// value in fixed notation with decimals places, "-inf" and "-" for what is no number.
QString FixedText(double value, int decimals);

}  // namespace view
