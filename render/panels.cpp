#include "render/panels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QPainterPath>

#include "render/envelope.h"
#include "render/paint_kit.h"
#include "report/levels.h"

namespace render {

namespace {

/// The path of one channel's spectrum: a line through the first, highest, lowest and last value
/// of every pixel column, in dBFS.
QPainterPath SpectrumPath(const std::vector<EnvelopeColumn>& columns, const PictureLayout& layout,
                          const Facts& facts) {
    QPainterPath path;
    const QRectF& area = layout.Spectrum;
    auto y = [&](double amplitude) {
        return Clamp(layout.Level.ToPixel(facts.Level(amplitude)), area.top() - 2,
                     area.bottom() + 2);
    };
    // QPainterPath drops a line to the point where it is, and counts a path that is one point
    // as empty: whether the curve has begun is kept here.
    bool begun = false;
    for (const EnvelopeColumn& column : columns) {
        const double x = area.left() + column.Column + 0.5;
        if (column.Joined && begun) {
            path.lineTo(x, y(column.First));
        } else {
            path.moveTo(x, y(column.First));
            begun = true;
        }
        path.lineTo(x, y(column.High));
        path.lineTo(x, y(column.Low));
        path.lineTo(x, y(column.Last));
    }
    return path;
}

/// The path of the phase difference: one stroke per column from its lowest to its highest
/// value, never joined, since the wrapped values jump; at least width long. A column with no
/// neighbour gets a ring as well, so that a single strong bin shows at once.
QPainterPath PhasePath(const std::vector<EnvelopeColumn>& columns, const PictureLayout& layout,
                       double width) {
    QPainterPath path;
    const QRectF& area = layout.Phase;
    const double radius = 0.3 * layout.FontPixels;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const EnvelopeColumn& column = columns[k];
        const double x = area.left() + column.Column + 0.5;
        double top = layout.PhaseDifference.ToPixel(column.High);
        double bottom = layout.PhaseDifference.ToPixel(column.Low);
        const double missing = width - (bottom - top);
        if (missing > 0) {
            top -= missing / 2;
            bottom += missing / 2;
        }
        bottom = Clamp(bottom, area.top(), area.bottom());
        top = Clamp(top, area.top(), area.bottom());
        path.moveTo(x, bottom);
        path.lineTo(x, top);
        const bool alone = (k == 0 || columns[k - 1].Column + 2 < column.Column) &&
                           (k + 1 == columns.size() || columns[k + 1].Column > column.Column + 2);
        if (alone) path.addEllipse(QPointF(x, (top + bottom) / 2), radius, radius);
    }
    return path;
}

/// The outline of one channel's range sums as bars: per pixel column the largest sum of the
/// ranges that cover it, so that millions of ranges cost no more than a few.
QPainterPath RangeSumBars(const report::Report& report, const Facts& facts, bool second,
                          const PictureLayout& layout) {
    QPainterPath path;
    const QRectF& area = layout.Sums;
    const int columns = static_cast<int>(std::ceil(area.width()));
    if (report.Ranges.empty() || !(facts.BinWidth > 0) || columns < 1) return path;
    std::vector<double> heights(static_cast<std::size_t>(columns),
                                -std::numeric_limits<double>::infinity());
    const Axis& frequency = layout.Frequency;
    int64_t previous = 0;
    for (const report::RangeLine& range : report.Ranges) {
        const double sum = second ? range.Sum2 : range.Sum1;
        const double from = frequency.ToPixel((previous + 0.5) * facts.BinWidth) - area.left();
        const double to = frequency.ToPixel((range.Bin + 0.5) * facts.BinWidth) - area.left();
        previous = range.Bin;
        if (std::isnan(sum)) continue;
        const auto first = static_cast<int>(Clamp(std::floor(from), 0, columns));
        const auto last = static_cast<int>(Clamp(std::ceil(to), 0, columns));
        for (int c = first; c < last; ++c) {
            auto& height = heights[static_cast<std::size_t>(c)];
            height = std::max(height, sum);
        }
    }
    const double base = area.bottom();
    bool open = false;
    for (int c = 0; c < columns; ++c) {
        const double height = heights[static_cast<std::size_t>(c)];
        const double x = area.left() + c;
        if (std::isinf(height) && height < 0) {
            if (open) path.lineTo(x, base);
            open = false;
            continue;
        }
        const double y = Clamp(layout.RangeSum.ToPixel(height), area.top() - 2, base);
        if (!open) {
            path.moveTo(x, base);
            open = true;
        }
        path.lineTo(x, y);
        path.lineTo(x + 1, y);
    }
    if (open) path.lineTo(area.left() + columns, base);
    return path;
}

/// A ring on a channel's peak, tagged with the report's and channel's number (the tags of later
/// reports lower, so that reports that peak together stay legible); the legend gives its Fmax
/// and Amax and the estimate between bins.
void PeakMark(QPainter& painter, const PictureLayout& layout, const QString& tag, double frequency,
              double level, QRgb colour, std::size_t report) {
    const QRectF& area = layout.Spectrum;
    const double x = layout.Frequency.ToPixel(frequency);
    const double y = layout.Level.ToPixel(level);
    if (!std::isfinite(x) || !std::isfinite(y) ||
        !area.adjusted(-1, -1, 1, 1).contains(QPointF(x, y))) {
        return;
    }
    const double font = layout.FontPixels;
    const double radius = 0.45 * font;
    painter.setPen(PenOf(colour, 1.5 * layout.LineWidth));
    painter.drawEllipse(QPointF(x, y), radius, radius);
    painter.setPen(QColor::fromRgba(colour));
    const double width = 0.7 * font * static_cast<double>(tag.size()) + font;
    const bool left = x + radius + width > area.right();
    painter.drawText(
        QRectF(left ? x - radius - 0.2 * font - width : x + radius + 0.2 * font,
               y - 0.7 * font + 1.3 * font * static_cast<double>(report), width, 1.4 * font),
        (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, tag);
}

/// The band under the lowest threshold: bins without a data-log line lie in it.
void DrawFloorBand(QPainter& painter, const std::vector<Facts>& facts,
                   const PictureLayout& layout) {
    const QRectF& area = layout.Spectrum;
    const double font = layout.FontPixels;
    double floor = std::numeric_limits<double>::infinity();
    for (const Facts& f : facts) floor = std::min(floor, f.Floor);
    const double floorY = Clamp(layout.Level.ToPixel(floor), area.top(), area.bottom());
    if (floorY >= area.bottom()) return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(FloorColour));
    painter.drawRect(QRectF(area.left(), floorY, area.width(), area.bottom() - floorY));
    painter.setBrush(Qt::NoBrush);
    // Named inside the band at its right end when it is tall enough; the legend names it always.
    if (area.bottom() - floorY >= 0.9 * font) {
        painter.setPen(QColor::fromRgba(0xff606060));
        painter.drawText(
            QRectF(area.left(), floorY, area.width() - 0.5 * font, area.bottom() - floorY),
            Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("below the report's threshold"));
    }
}

/// Both channels' curves of every report.
void DrawSpectra(QPainter& painter, const std::vector<Facts>& facts, const PictureLayout& layout) {
    const int columns = static_cast<int>(std::ceil(layout.Spectrum.width()));
    for (std::size_t r = 0; r < facts.size(); ++r) {
        const Facts& f = facts[r];
        const report::Report& report = *f.Data;
        if (report.DataLog.empty() || !(f.BinWidth > 0)) continue;
        const std::vector<int64_t> starts = ColumnStarts(layout.Frequency, f.BinWidth, columns);
        // Bins without a line, and values at or under the threshold, are drawn at the threshold.
        auto atLeastFloor = [](double a) {
            return a > report::DataLogThreshold ? a : report::DataLogThreshold;
        };
        auto first = [&](const report::DataLogLine& l) { return atLeastFloor(l.Amplitude1); };
        auto second = [&](const report::DataLogLine& l) { return atLeastFloor(l.Amplitude2); };
        const int64_t bins = report.BinCount();
        const Style style = StyleOf(r);
        StrokeCurve(
            painter,
            SpectrumPath(Envelope(report.DataLog, starts, first, report::DataLogThreshold, 1, bins),
                         layout, f),
            style.First, layout.LineWidth, style.Dash);
        StrokeCurve(painter,
                    SpectrumPath(
                        Envelope(report.DataLog, starts, second, report::DataLogThreshold, 1, bins),
                        layout, f),
                    style.Second, layout.LineWidth, style.Dash);
    }
}

}  // namespace

void DrawSpectrumPanel(QPainter& painter, const std::vector<Facts>& facts,
                       const PictureLayout& layout) {
    const QRectF& area = layout.Spectrum;
    FrequencyTicks(painter, layout.Frequency, area, layout.FontPixels, FrequencySteps, false);
    ValueTicks(painter, area, layout.Level.Ticks(LevelSteps), layout.FontPixels);
    SideTitle(painter, area, QStringLiteral("level / dBFS"), layout.FontPixels);

    painter.save();
    painter.setClipRect(area);
    DrawFloorBand(painter, facts, layout);
    DrawSpectra(painter, facts, layout);
    painter.restore();

    bool anyLines = false;
    for (std::size_t r = 0; r < facts.size(); ++r) {
        const Facts& f = facts[r];
        const report::Summary& totals = f.Data->Totals;
        anyLines = anyLines || !f.Data->DataLog.empty();
        if (!(f.BinWidth > 0)) continue;
        const QString prefix = facts.size() > 1 ? QStringLiteral("%1.").arg(r + 1) : QString();
        const Style style = StyleOf(r);
        PeakMark(painter, layout, prefix + QStringLiteral("1"), totals.Fmax1, f.Peak1, style.First,
                 r);
        PeakMark(painter, layout, prefix + QStringLiteral("2"), totals.Fmax2, f.Peak2, style.Second,
                 r);
    }
    if (!anyLines) {
        DrawCentred(painter, area,
                    QStringLiteral("This report has no data-log lines: wavspec -F writes them, "
                                   "and with them the spectra."));
    }
    painter.setPen(PenOf(TextColour, 1));
    Frame(painter, area);
}

void DrawSumsPanel(QPainter& painter, const std::vector<Facts>& facts,
                   const PictureLayout& layout) {
    const QRectF& area = layout.Sums;
    if (area.isEmpty()) return;
    FrequencyTicks(painter, layout.Frequency, area, layout.FontPixels, FrequencySteps, false);
    ValueTicks(painter, area, layout.RangeSum.Ticks(SumSteps), layout.FontPixels);
    SideTitle(painter, area, QStringLiteral("range sum"), layout.FontPixels);
    painter.save();
    painter.setClipRect(area);
    const bool svg = IsSvg(painter);
    for (std::size_t r = 0; r < facts.size(); ++r) {
        const report::Report& report = *facts[r].Data;
        const Style style = StyleOf(r);
        for (bool second : {false, true}) {
            const QPainterPath bars = RangeSumBars(report, facts[r], second, layout);
            const QRgb colour = second ? style.SecondSums : style.FirstSums;
            // Translucent, so that the other channel's bars show through.
            painter.setPen(svg ? PenOf(colour, layout.LineWidth, style.Dash) : QPen(Qt::NoPen));
            painter.setBrush(QColor(qRed(colour), qGreen(colour), qBlue(colour), 90));
            painter.drawPath(bars);
            painter.setBrush(Qt::NoBrush);
            if (!svg) StrokeCurve(painter, bars, colour, layout.LineWidth, style.Dash);
        }
    }
    painter.restore();
    painter.setPen(PenOf(TextColour, 1));
    Frame(painter, area);
}

void DrawPhasePanel(QPainter& painter, const std::vector<Facts>& facts, const PlotOptions& options,
                    const PictureLayout& layout) {
    const QRectF& area = layout.Phase;
    FrequencyTicks(painter, layout.Frequency, area, layout.FontPixels, FrequencySteps, true);
    std::vector<Tick> ticks;
    for (double degrees = -180; degrees <= 180; degrees += 90) {
        ticks.push_back({degrees, layout.PhaseDifference.ToPixel(degrees), TickLabel(degrees, 90)});
    }
    ValueTicks(painter, area, ticks, layout.FontPixels);
    SideTitle(painter, area, QStringLiteral("dFi / degrees"), layout.FontPixels);

    const int columns = static_cast<int>(std::ceil(area.width()));
    bool anyLines = false;
    bool anyShown = false;
    painter.save();
    painter.setClipRect(area);
    for (std::size_t r = 0; r < facts.size(); ++r) {
        const Facts& f = facts[r];
        const report::Report& report = *f.Data;
        anyLines = anyLines || !report.DataLog.empty();
        if (!(f.BinWidth > 0)) continue;
        // Both channels must be within the level of the stronger peak for the difference of
        // their phases to mean much.
        const double peak = std::max(report.Totals.Amax1, report.Totals.Amax2);
        const double level = peak * std::pow(10.0, -std::fabs(options.Level) / 20);
        const std::vector<int64_t> starts = ColumnStarts(layout.Frequency, f.BinWidth, columns);
        const auto envelope =
            Envelope(report.DataLog, starts, [level](const report::DataLogLine& l) {
                return l.Amplitude1 > level && l.Amplitude2 > level
                           ? report::WrapDegrees(l.PhaseDifference)
                           : std::numeric_limits<double>::quiet_NaN();
            });
        anyShown = anyShown || !envelope.empty();
        const double width = 2 * layout.LineWidth;
        StrokeCurve(painter, PhasePath(envelope, layout, width),
                    facts.size() > 1 ? StyleOf(r).First : PhaseColour, width);
    }
    painter.restore();

    if (!anyLines) {
        DrawCentred(painter, area,
                    QStringLiteral("No data-log lines: wavspec -F writes the phases."));
    } else if (!anyShown) {
        DrawCentred(painter, area,
                    QStringLiteral("No bin has both channels within %1 dB of the stronger peak.")
                        .arg(NumberText("%g", std::fabs(options.Level))));
    }
    painter.setPen(PenOf(TextColour, 1));
    Frame(painter, area);
}

}  // namespace render
