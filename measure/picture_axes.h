// The axes that the measurements' pictures share: frequency from the bins, and levels that
// follow from the data.
#pragma once

#include <string>
#include <vector>

#include <QRectF>
#include <QStringList>

#include "measure/settings_text.h"
#include "measurement/welch.h"
#include "render/axis.h"

namespace measure {

/// The dynamic range that a level axis shows at most below its highest level.
inline constexpr double LevelSpan = 120;

/// Frequency from 0 (the first bin above DC when logarithmic) to half the rate, from pixel
/// left to right.
render::Axis FrequencyAxisOf(const measurement::WelchFacts& facts, bool logarithmic, double left,
                             double right);

/// The highest finite value of all series; -infinity when none is finite.
double HighestOf(const std::vector<const std::vector<double>*>& series);
/// The lowest finite value of all series; +infinity when none is finite.
double LowestOf(const std::vector<const std::vector<double>*>& series);

/// A level axis up area over the finite values of series: from the lowest (no deeper than
/// LevelSpan under the highest) to the highest, widened to nice steps of at least 10 dB.
render::Axis LevelAxisOf(const std::vector<const std::vector<double>*>& series, const QRectF& area);

/// The heading of a picture: the file's name and what is drawn (bold), then the settings and
/// the analysed span, as the readable table's lines above its columns give them.
QStringList HeadingOf(const std::string& what, const SettingsText& about);

}  // namespace measure
