#include "render/legend.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QFontMetricsF>

#include "render/paint_kit.h"

namespace render {

namespace {

QString LevelText(double level) {
    if (std::isnan(level)) return QStringLiteral("nan dBFS");
    if (std::isinf(level))
        return level < 0 ? QStringLiteral("-inf dBFS") : QStringLiteral("inf dBFS");
    return NumberText("%.1f dBFS", level);
}

/// The legend's text of a channel's spectrum: its peak, with the level, and the estimate of
/// the peak between bins.
QString PeakText(int channel, double frequency, double amplitude, const Facts& facts,
                 const std::optional<report::PeakEstimate>& between) {
    QString text = QStringLiteral("A%1, channel %1: Fmax%1 %2 Hz, Amax%1 %3 (%4)")
                       .arg(channel)
                       .arg(NumberText("%.2f", frequency))
                       .arg(NumberText("%.6f", amplitude))
                       .arg(LevelText(amplitude > 0 || !std::isfinite(amplitude)
                                          ? facts.Level(amplitude)
                                          : -std::numeric_limits<double>::infinity()));
    if (between && std::isfinite(between->Frequency) && std::isfinite(between->Level)) {
        text += QStringLiteral("; between bins %1 Hz, %2")
                    .arg(NumberText("%.2f", between->Frequency))
                    .arg(LevelText(between->Level));
    }
    return text;
}

/// Each report's two peaks, named after the report when there are several.
void AddPeakEntries(std::vector<LegendEntry>& entries, const std::vector<Facts>& facts) {
    const bool several = facts.size() > 1;
    for (std::size_t r = 0; r < facts.size(); ++r) {
        const Facts& f = facts[r];
        const report::Report& report = *f.Data;
        const Style style = StyleOf(r);
        const QString prefix =
            several ? QString::fromStdString(*f.Name) + QStringLiteral(": ") : QString();
        entries.push_back(
            {LegendEntry::Swatch::Line, style.First, style.Dash,
             prefix + PeakText(1, report.Totals.Fmax1, report.Totals.Amax1, f, f.Between1)});
        entries.push_back(
            {LegendEntry::Swatch::Line, style.Second, style.Dash,
             prefix + PeakText(2, report.Totals.Fmax2, report.Totals.Amax2, f, f.Between2)});
    }
}

/// What the range sums, the phase marks and the floor band stand for.
void AddKeyEntries(std::vector<LegendEntry>& entries, const std::vector<Facts>& facts,
                   const PlotOptions& options) {
    const bool several = facts.size() > 1;
    if (std::any_of(facts.begin(), facts.end(),
                    [](const Facts& f) { return !f.Data->Ranges.empty(); })) {
        entries.push_back({LegendEntry::Swatch::Bar, RangeSum1Colour, Qt::SolidLine,
                           QStringLiteral("sum1, sum2: range sums, the sum of printed amplitudes "
                                          "over each range's bins, in the lighter colour of "
                                          "each channel")});
    }
    const QString level = NumberText("%g", std::fabs(options.Level));
    entries.push_back(
        {LegendEntry::Swatch::Marker, several ? StyleOf(0).First : PhaseColour, Qt::SolidLine,
         QStringLiteral("dFi = Fi2 - Fi1, wrapped, where both channels are within %1 dB of the "
                        "stronger peak%2")
             .arg(level,
                  several ? QStringLiteral("; each report in its channel 1 colour") : QString())});
    entries.push_back({LegendEntry::Swatch::Band, FloorColour, Qt::SolidLine,
                       QStringLiteral("below the report's threshold (printed amplitude 0.000001): "
                                      "bins without a data-log line")});
}

/// The notes under the keys: the windows' gains, a frequency range cut short, values that are
/// not finite.
void AddNoteEntries(std::vector<LegendEntry>& entries, const std::vector<Facts>& facts,
                    const PlotOptions& options, const Axis& frequency) {
    QString gains;
    for (const Facts& f : facts) {
        const QString window = QString::fromStdString(f.Data->Totals.Window);
        if (!gains.isEmpty()) gains += QStringLiteral(", ");
        gains += QStringLiteral("%1 %2").arg(window.isEmpty() ? QStringLiteral("none") : window,
                                             NumberText("%.4f", f.Gain));
    }
    entries.push_back({LegendEntry::Swatch::None, TextColour, Qt::SolidLine,
                       QStringLiteral("Levels in dBFS with the window's gain corrected (%1): a "
                                      "full-scale sine at a bin centre reads 0 dBFS.")
                           .arg(gains)});
    if (options.CropToContent && !options.LogFrequency && !options.FrequencyMax) {
        double nyquist = 0;
        for (const Facts& f : facts) {
            if (f.BinWidth > 0) nyquist = std::max(nyquist, f.Data->Samplerate / 2);
        }
        if (std::isfinite(nyquist) && frequency.High() < nyquist * (1 - 1e-9)) {
            entries.push_back(
                {LegendEntry::Swatch::None, TextColour, Qt::SolidLine,
                 QStringLiteral("Frequencies up to %1 of %2 Hz: no bin above is within %3 dB of "
                                "the strongest peak (--fmax shows more).")
                     .arg(NumberText("%g", frequency.High()), NumberText("%g", nyquist),
                          NumberText("%g", ContentSpan))});
        }
    }
    int64_t notFinite = 0;
    for (const Facts& f : facts) notFinite += f.NotFinite;
    if (notFinite > 0) {
        entries.push_back({LegendEntry::Swatch::None, TextColour, Qt::SolidLine,
                           QStringLiteral("%1 values are not finite (inf or nan) or too large: "
                                          "drawn at the panel's edge or left out.")
                               .arg(notFinite)});
    }
}

}  // namespace

std::vector<LegendEntry> LegendEntries(const std::vector<Facts>& facts, const PlotOptions& options,
                                       const Axis& frequency) {
    std::vector<LegendEntry> entries;
    AddPeakEntries(entries, facts);
    AddKeyEntries(entries, facts, options);
    AddNoteEntries(entries, facts, options, frequency);
    return entries;
}

LegendGrid GridOf(const std::vector<LegendEntry>& entries, double width, double font) {
    // Widths estimated from the characters, so that the layout needs no font metrics; the text
    // is elided to its cell when drawn.
    double widest = 0;
    for (const LegendEntry& entry : entries) {
        widest = std::max(widest, 0.52 * font * static_cast<double>(entry.Text.size()));
    }
    const double swatch = 3 * font;
    LegendGrid grid;
    grid.Columns = widest + swatch < width / 2 - font ? 2 : 1;
    grid.Rows = static_cast<int>((entries.size() + static_cast<std::size_t>(grid.Columns) - 1) /
                                 static_cast<std::size_t>(grid.Columns));
    return grid;
}

double LegendRow(double font) { return 1.45 * font; }

/// The grid of the legend's entries in a box width wide and at most room high; entries that do
/// not fit give way to a line that counts them.
LegendGrid FitLegend(std::vector<LegendEntry>& entries, double width, double font, double room) {
    const int maxRows =
        std::max(0, static_cast<int>(std::floor((room - 0.6 * font) / LegendRow(font))));
    LegendGrid grid = GridOf(entries, width, font);
    if (grid.Rows > maxRows) {
        const auto kept = static_cast<std::size_t>(std::max(0, maxRows * grid.Columns - 1));
        const std::size_t dropped = entries.size() - kept;
        entries.resize(kept);
        if (maxRows > 0) {
            entries.push_back(
                {LegendEntry::Swatch::None, TextColour, Qt::SolidLine,
                 QStringLiteral("and %1 more entries: a larger picture shows them").arg(dropped)});
        }
        grid = GridOf(entries, width, font);
    }
    return grid;
}

void DrawLegend(QPainter& painter, const QRectF& box, double font, double lineWidth,
                const std::vector<LegendEntry>& entries) {
    if (entries.empty() || box.isEmpty()) return;
    const LegendGrid grid = GridOf(entries, box.width(), font);
    const double row = LegendRow(font);
    const double cell = box.width() / grid.Columns;
    const double swatch = 2.4 * font;
    const QFontMetricsF metrics(painter.font());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const LegendEntry& entry = entries[k];
        const auto column = static_cast<int>(k / static_cast<std::size_t>(grid.Rows));
        const auto line = static_cast<int>(k % static_cast<std::size_t>(grid.Rows));
        const double left = box.left() + column * cell;
        const double y = box.top() + 0.3 * font + row * (line + 0.5);
        const QRectF sample(left, y - 0.4 * font, swatch - 0.6 * font, 0.8 * font);
        switch (entry.Kind) {
            case LegendEntry::Swatch::Line:
                painter.setPen(PenOf(entry.Colour, 2 * lineWidth, entry.Dash));
                Line(painter, {sample.left(), y}, {sample.right(), y});
                break;
            case LegendEntry::Swatch::Bar:
            case LegendEntry::Swatch::Band:
                painter.setPen(entry.Kind == LegendEntry::Swatch::Bar
                                   ? PenOf(entry.Colour, lineWidth)
                                   : QPen(Qt::NoPen));
                painter.setBrush(QColor::fromRgba(entry.Colour));
                painter.drawRect(sample);
                painter.setBrush(Qt::NoBrush);
                break;
            case LegendEntry::Swatch::Marker:
                painter.setPen(PenOf(entry.Colour, 2 * lineWidth));
                painter.drawEllipse(QPointF(sample.center().x(), y), 0.3 * font, 0.3 * font);
                break;
            case LegendEntry::Swatch::None:
                break;
        }
        painter.setPen(QColor::fromRgba(TextColour));
        const double textLeft = entry.Kind == LegendEntry::Swatch::None ? left : left + swatch;
        const double width = left + cell - textLeft - font;
        painter.drawText(QRectF(textLeft, y - row / 2, width, row),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(entry.Text, Qt::ElideRight, width));
    }
}

}  // namespace render
