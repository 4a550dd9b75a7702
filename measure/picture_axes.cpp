#include "measure/picture_axes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/layout.h"

namespace measure {

render::Axis FrequencyAxisOf(const measurement::WelchFacts& facts, bool logarithmic, double left,
                             double right) {
    const double nyquist = facts.Recording.Rate / 2.0;
    if (logarithmic) {
        return render::Axis(render::AxisScale::Logarithmic, facts.BinWidth, nyquist, left, right);
    }
    return render::Axis(render::AxisScale::Linear, 0, nyquist, left, right);
}

double HighestOf(const std::vector<const std::vector<double>*>& series) {
    double highest = -std::numeric_limits<double>::infinity();
    for (const auto* values : series) {
        for (double v : *values) {
            if (std::isfinite(v)) highest = std::max(highest, v);
        }
    }
    return highest;
}

double LowestOf(const std::vector<const std::vector<double>*>& series) {
    double lowest = std::numeric_limits<double>::infinity();
    for (const auto* values : series) {
        for (double v : *values) {
            if (std::isfinite(v)) lowest = std::min(lowest, v);
        }
    }
    return lowest;
}

render::Axis LevelAxisOf(const std::vector<const std::vector<double>*>& series,
                         const QRectF& area) {
    return render::LevelAxis(LowestOf(series), HighestOf(series), LevelSpan, area.bottom(),
                             area.top(), render::LevelSteps);
}

QStringList HeadingOf(const std::string& what, const SettingsText& about) {
    std::string lines;
    AppendSettingsLines(lines, about);
    QStringList heading;
    for (const QString& line : QString::fromStdString(lines).split('\n', Qt::SkipEmptyParts)) {
        heading.push_back(line.startsWith(QStringLiteral("# ")) ? line.mid(2) : line);
    }
    if (heading.isEmpty()) heading.push_back(QString::fromStdString(about.File));
    heading.front() += QStringLiteral("    ") + QString::fromStdString(what);
    return heading;
}

}  // namespace measure
