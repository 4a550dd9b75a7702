#include "plot/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include "plot/envelope.h"

namespace plot {

namespace {

// The size the proportions below were chosen at.
constexpr double DesignWidth = 1600;
constexpr double DesignHeight = 1000;
// The top panel's share of the height that the two panels get.
constexpr double SpectrumShare = 0.63;
constexpr int FrequencySteps = 10;
constexpr int AmplitudeSteps = 10;
// The lowest level shown when the report has nothing lower, and how far below the top the
// amplitude axis reaches at most.
constexpr double QuietestDefault = -120;
constexpr double DeepestSpan = 200;

QString Text(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

QFont FontOf(double pixels, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setBold(bold);
    return font;
}

QPen PenOf(QRgb colour, double width, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen{QColor::fromRgba(colour), width, style, Qt::RoundCap, Qt::RoundJoin};
    return pen;
}

double Clamp(double pixel, double low, double high) {
    if (std::isnan(pixel)) return high;
    return std::clamp(pixel, low, high);
}

/// A straight line as a two-point polyline: lines, grids and frames are polylines and polygons,
/// so that in an SVG every path element is a curve.
void Line(QPainter& painter, QPointF from, QPointF to) {
    const QPointF points[2] = {from, to};
    painter.drawPolyline(points, 2);
}

/// The outline of rect as a closed polyline.
void Frame(QPainter& painter, const QRectF& rect) {
    const QPointF corners[5] = {rect.topLeft(), rect.topRight(), rect.bottomRight(),
                                rect.bottomLeft(), rect.topLeft()};
    painter.drawPolyline(corners, 5);
}

/// The largest amplitude and the smallest amplitude above 0 of both channels.
void AmplitudeRange(const Report& report, double& lowest, double& highest) {
    highest = std::max(report.Totals.Amax1, report.Totals.Amax2);
    float smallest = std::numeric_limits<float>::infinity();
    float largest = 0;
    for (const DataLogLine& line : report.DataLog) {
        for (float a : {line.Amplitude1, line.Amplitude2}) {
            if (a > 0) smallest = std::min(smallest, a);
            largest = std::max(largest, a);
        }
    }
    highest = std::max(highest, static_cast<double>(largest));
    lowest = std::isinf(smallest) ? 0 : smallest;
}

Axis FrequencyAxis(const Report& report, const PlotOptions& options, double left, double right) {
    const double nyquist = report.Samplerate / 2;
    const double binWidth = report.BinWidth();
    if (!(nyquist > 0 && binWidth > 0)) return Axis(AxisScale::Linear, 0, 1, left, right);
    if (options.LogFrequency) {
        return Axis(AxisScale::Logarithmic, binWidth, std::max(nyquist, 2 * binWidth), left, right);
    }
    return Axis(AxisScale::Linear, 0, nyquist, left, right);
}

/// The path of one channel's spectrum: a line through the first, highest, lowest and last value
/// of every pixel column.
QPainterPath SpectrumPath(const std::vector<EnvelopeColumn>& columns, const Layout& layout) {
    QPainterPath path;
    const QRectF& area = layout.Spectrum;
    auto y = [&](double amplitude) {
        return Clamp(layout.Amplitude.ToPixel(amplitude), area.top() - 2, area.bottom() + 2);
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
/// value, never joined, since the wrapped values jump; at least width long, so that a single bin
/// shows.
QPainterPath PhasePath(const std::vector<EnvelopeColumn>& columns, const Layout& layout,
                       double width) {
    QPainterPath path;
    const QRectF& area = layout.Phase;
    for (const EnvelopeColumn& column : columns) {
        const double x = area.left() + column.Column + 0.5;
        double top = layout.PhaseDifference.ToPixel(column.High);
        double bottom = layout.PhaseDifference.ToPixel(column.Low);
        const double missing = width - (bottom - top);
        if (missing > 0) {
            top -= missing / 2;
            bottom += missing / 2;
        }
        path.moveTo(x, Clamp(bottom, area.top(), area.bottom()));
        path.lineTo(x, Clamp(top, area.top(), area.bottom()));
    }
    return path;
}

/// Strokes a curve of the given width. An SVG gets one path element of that width. On a raster
/// image the curve is drawn with a cosmetic pen of one pixel, once per pixel of width and a
/// little apart: the general stroker takes seconds for an envelope of a thousand overlapping
/// vertical strokes, the cosmetic one milliseconds.
void StrokeCurve(QPainter& painter, const QPainterPath& path, QRgb colour, double width,
                 Qt::PenStyle style = Qt::SolidLine) {
    if (painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::SVG) {
        painter.setPen(PenOf(colour, width, style));
        painter.drawPath(path);
        return;
    }
    QPen pen = PenOf(colour, 1, style);
    pen.setCosmetic(true);
    painter.setPen(pen);
    const int passes = std::max(1, static_cast<int>(std::ceil(width - 0.05)));
    const double step = passes > 1 ? (width - 1) / (passes - 1) : 0;
    for (int k = 0; k < passes; ++k) painter.drawPath(path.translated(k * step, k * step));
}

/// The step line of one channel's range sums: each range line's sum across its bins.
QPainterPath RangeSumPath(const Report& report, bool second, const Layout& layout) {
    QPainterPath path;
    const QRectF& area = layout.Spectrum;
    const double binWidth = report.BinWidth();
    double from = 0;
    for (const RangeLine& range : report.Ranges) {
        const double sum = second ? range.Sum2 : range.Sum1;
        const double y = Clamp(layout.RangeSum.ToPixel(sum), area.top() - 2, area.bottom() + 2);
        const double x0 = Clamp(layout.Frequency.ToPixel(std::max(from, layout.Frequency.Low())),
                                area.left(), area.right());
        const double x1 =
            Clamp(layout.Frequency.ToPixel(range.Bin * binWidth), area.left(), area.right());
        if (range.Bin == report.Ranges.front().Bin) {
            path.moveTo(x0, y);
        } else {
            path.lineTo(x0, y);
        }
        path.lineTo(x1, y);
        from = range.Bin * binWidth;
    }
    return path;
}

void DrawCentred(QPainter& painter, const QRectF& area, const QString& text) {
    painter.setPen(QColor::fromRgba(TextColour));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text);
}

/// Vertical grid lines and labels of the frequency axis under a panel.
void FrequencyTicks(QPainter& painter, const Layout& layout, const QRectF& area, bool title) {
    const double font = layout.FontPixels;
    for (const Tick& tick : layout.Frequency.Ticks(FrequencySteps)) {
        painter.setPen(PenOf(GridColour, tick.Label.empty() ? 0.6 : 1));
        Line(painter, {tick.Pixel, area.top()}, {tick.Pixel, area.bottom()});
        if (tick.Label.empty()) continue;
        painter.setPen(QColor::fromRgba(TextColour));
        painter.drawText(
            QRectF(tick.Pixel - 5 * font, area.bottom() + 0.3 * font, 10 * font, 1.3 * font),
            Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(tick.Label));
    }
    if (title) {
        painter.drawText(QRectF(area.left(), area.bottom() + 1.5 * font, area.width(), 1.4 * font),
                         Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("frequency / Hz"));
    }
}

/// Horizontal grid lines (when grid) and labels of a vertical axis on one side of area.
void ValueTicks(QPainter& painter, const Layout& layout, const QRectF& area,
                const std::vector<Tick>& ticks, bool right, bool grid) {
    const double font = layout.FontPixels;
    for (const Tick& tick : ticks) {
        if (grid) {
            painter.setPen(PenOf(GridColour, 1));
            Line(painter, {area.left(), tick.Pixel}, {area.right(), tick.Pixel});
        }
        painter.setPen(QColor::fromRgba(TextColour));
        const QRectF box =
            right ? QRectF(area.right() + 0.4 * font, tick.Pixel - font, 6 * font, 2 * font)
                  : QRectF(area.left() - 6.4 * font, tick.Pixel - font, 6 * font, 2 * font);
        painter.drawText(box, (right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                         QString::fromStdString(tick.Label));
    }
}

/// A title written upwards beside a panel, centred on its height.
void SideTitle(QPainter& painter, const QRectF& area, double x, const QString& text, double font) {
    painter.save();
    painter.translate(x, area.center().y());
    painter.rotate(-90);
    painter.setPen(QColor::fromRgba(TextColour));
    painter.drawText(QRectF(-area.height() / 2, -0.7 * font, area.height(), 1.4 * font),
                     Qt::AlignCenter, text);
    painter.restore();
}

struct LegendEntry {
    QRgb Colour;
    Qt::PenStyle Style;
    QString Text;
};

/// A box of entries in the top right corner of area.
void Legend(QPainter& painter, const Layout& layout, const QRectF& area,
            const std::vector<LegendEntry>& entries) {
    if (entries.empty()) return;
    const double font = layout.FontPixels;
    const QFontMetricsF metrics(painter.font());
    double textWidth = 0;
    for (const LegendEntry& entry : entries) {
        textWidth = std::max(textWidth, metrics.horizontalAdvance(entry.Text));
    }
    const double swatch = 2.4 * font;
    const double row = 1.4 * font;
    const QRectF box(area.right() - textWidth - swatch - 1.6 * font, area.top() + 0.5 * font,
                     textWidth + swatch + 1.1 * font,
                     row * static_cast<double>(entries.size()) + 0.6 * font);
    painter.setPen(PenOf(GridColour, 1));
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRect(box);
    painter.setBrush(Qt::NoBrush);
    double y = box.top() + 0.3 * font + row / 2;
    for (const LegendEntry& entry : entries) {
        painter.setPen(PenOf(entry.Colour, 2 * layout.LineWidth, entry.Style));
        Line(painter, {box.left() + 0.4 * font, y},
             {box.left() + 0.4 * font + swatch - 0.4 * font, y});
        painter.setPen(QColor::fromRgba(TextColour));
        painter.drawText(
            QRectF(box.left() + swatch + 0.4 * font, y - row / 2, textWidth + font, row),
            Qt::AlignLeft | Qt::AlignVCenter, entry.Text);
        y += row;
    }
}

/// A ring on a channel's peak, tagged with the channel's number on its right; the legend gives
/// its Fmax and Amax.
void PeakMark(QPainter& painter, const Layout& layout, int channel, double frequency,
              double amplitude, QRgb colour) {
    const QRectF& area = layout.Spectrum;
    const double x = layout.Frequency.ToPixel(frequency);
    const double y = layout.Amplitude.ToPixel(amplitude);
    if (!(amplitude > 0) || !area.adjusted(-1, -1, 1, 1).contains(QPointF(x, y))) return;
    const double font = layout.FontPixels;
    const double radius = 0.45 * font;
    painter.setPen(PenOf(colour, 1.5 * layout.LineWidth));
    painter.drawEllipse(QPointF(x, y), radius, radius);
    painter.setPen(QColor::fromRgba(colour));
    painter.drawText(QRectF(x + radius + 0.2 * font, y - 0.7 * font, 1.5 * font, 1.4 * font),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::number(channel));
}

/// The legend's text of a channel's spectrum, with its peak.
QString PeakText(int channel, double frequency, double amplitude) {
    return QStringLiteral("A%1, channel %1: Fmax%1 %2 Hz, Amax%1 %3 (%4 dB)")
        .arg(channel)
        .arg(Text("%.2f", frequency))
        .arg(Text("%.6f", amplitude))
        .arg(amplitude > 0 ? Text("%.1f", Decibels(amplitude)) : QStringLiteral("-inf"));
}

void DrawTitle(QPainter& painter, const Report& report, const PlotOptions& options,
               const Layout& layout) {
    const Summary& totals = report.Totals;
    QString rate = QStringLiteral("sample rate unknown");
    if (report.Samplerate > 0) {
        const bool whole = report.Samplerate == std::round(report.Samplerate);
        rate = QStringLiteral("sample rate %1 Hz")
                   .arg(Text(whole ? "%.0f" : "%.3f", report.Samplerate));
    }
    const QString heading = QStringLiteral("%1    FFT size %2    window %3    %4")
                                .arg(QString::fromStdString(options.Name))
                                .arg(totals.FFTsize)
                                .arg(QString::fromStdString(totals.Window))
                                .arg(rate);
    QString summary = QStringLiteral("CONST1 %1    CONST2 %2    SUM1 %3    SUM2 %4    PW %5")
                          .arg(Text("%.6f", totals.Const1))
                          .arg(Text("%.6f", totals.Const2))
                          .arg(Text("%.6f", totals.Sum1))
                          .arg(Text("%.6f", totals.Sum2))
                          .arg(Text("%.6f", totals.PW));
    if (totals.FirstBinWarning) {
        summary += QStringLiteral("    Warning, possible error. Amax in first point.");
    }
    const QRectF& box = layout.Title;
    painter.setPen(QColor::fromRgba(TextColour));
    painter.setFont(FontOf(layout.TitlePixels, true));
    painter.drawText(QRectF(box.left(), box.top(), box.width(), 1.4 * layout.TitlePixels),
                     Qt::AlignLeft | Qt::AlignVCenter, heading);
    painter.setFont(FontOf(layout.FontPixels));
    painter.drawText(QRectF(box.left(), box.top() + 1.5 * layout.TitlePixels, box.width(),
                            1.4 * layout.FontPixels),
                     Qt::AlignLeft | Qt::AlignVCenter, summary);
}

void DrawSpectrumPanel(QPainter& painter, const Report& report, const Layout& layout,
                       const std::vector<int64_t>& starts) {
    const QRectF& area = layout.Spectrum;
    const double font = layout.FontPixels;
    FrequencyTicks(painter, layout, area, false);
    ValueTicks(painter, layout, area, layout.Amplitude.Ticks(AmplitudeSteps), false, true);
    SideTitle(painter, area, area.left() - 6.9 * font,
              QStringLiteral("amplitude / dB re full scale"), font);
    const bool sums = !report.Ranges.empty();
    if (sums) {
        ValueTicks(painter, layout, area, layout.RangeSum.Ticks(AmplitudeSteps), true, false);
        SideTitle(painter, area, area.right() + 6.6 * font, QStringLiteral("range sum"), font);
    }

    painter.save();
    painter.setClipRect(area);
    if (sums) {
        StrokeCurve(painter, RangeSumPath(report, false, layout), RangeSum1Colour,
                    1.5 * layout.LineWidth, Qt::DashLine);
        StrokeCurve(painter, RangeSumPath(report, true, layout), RangeSum2Colour,
                    1.5 * layout.LineWidth, Qt::DashLine);
    }
    if (!report.DataLog.empty()) {
        auto first = [](const DataLogLine& l) { return l.Amplitude1; };
        auto second = [](const DataLogLine& l) { return l.Amplitude2; };
        // A bin without a data-log line is below the threshold in both channels: silence, as far
        // as the picture goes.
        const int64_t bins = report.BinCount();
        StrokeCurve(painter,
                    SpectrumPath(Envelope(report.DataLog, starts, first, 0.0, 1, bins), layout),
                    Channel1Colour, layout.LineWidth);
        StrokeCurve(painter,
                    SpectrumPath(Envelope(report.DataLog, starts, second, 0.0, 1, bins), layout),
                    Channel2Colour, layout.LineWidth);
    }
    painter.restore();

    const Summary& totals = report.Totals;
    if (report.Samplerate > 0) {
        PeakMark(painter, layout, 1, totals.Fmax1, totals.Amax1, Channel1Colour);
        PeakMark(painter, layout, 2, totals.Fmax2, totals.Amax2, Channel2Colour);
    }
    if (report.DataLog.empty()) {
        DrawCentred(painter, area,
                    QStringLiteral("This report has no data-log lines: wavspec -F writes them, "
                                   "and with them the spectra."));
    }

    std::vector<LegendEntry> entries;
    entries.push_back({Channel1Colour, Qt::SolidLine, PeakText(1, totals.Fmax1, totals.Amax1)});
    entries.push_back({Channel2Colour, Qt::SolidLine, PeakText(2, totals.Fmax2, totals.Amax2)});
    if (sums) {
        entries.push_back(
            {RangeSum1Colour, Qt::DashLine, QStringLiteral("sum1, range sums of channel 1")});
        entries.push_back(
            {RangeSum2Colour, Qt::DashLine, QStringLiteral("sum2, range sums of channel 2")});
    }
    Legend(painter, layout, area, entries);
    painter.setPen(PenOf(TextColour, 1));
    Frame(painter, area);
}

void DrawPhasePanel(QPainter& painter, const Report& report, const PlotOptions& options,
                    const Layout& layout, const std::vector<int64_t>& starts) {
    const QRectF& area = layout.Phase;
    const double font = layout.FontPixels;
    FrequencyTicks(painter, layout, area, true);
    std::vector<Tick> ticks;
    for (double degrees = -180; degrees <= 180; degrees += 90) {
        ticks.push_back({degrees, layout.PhaseDifference.ToPixel(degrees), TickLabel(degrees, 90)});
    }
    ValueTicks(painter, layout, area, ticks, false, true);
    SideTitle(painter, area, area.left() - 6.9 * font, QStringLiteral("dFi / degrees"), font);

    // Both channels must be above the level for the difference of their phases to mean much.
    const double peak = std::max(report.Totals.Amax1, report.Totals.Amax2);
    const double level = peak * std::pow(10.0, -std::fabs(options.Level) / 20);
    const auto columns = Envelope(report.DataLog, starts, [level](const DataLogLine& l) {
        return l.Amplitude1 > level && l.Amplitude2 > level
                   ? WrapDegrees(l.PhaseDifference)
                   : std::numeric_limits<double>::quiet_NaN();
    });
    painter.save();
    painter.setClipRect(area);
    const double width = 2 * layout.LineWidth;
    StrokeCurve(painter, PhasePath(columns, layout, width), PhaseColour, width);
    painter.restore();

    const QString levelText = Text("%g", std::fabs(options.Level));
    if (report.DataLog.empty()) {
        DrawCentred(painter, area,
                    QStringLiteral("No data-log lines: wavspec -F writes the phases."));
    } else if (columns.empty()) {
        DrawCentred(painter, area,
                    QStringLiteral("No bin has both channels less than %1 dB below the stronger "
                                   "peak.")
                        .arg(levelText));
    }
    Legend(painter, layout, area,
           {{PhaseColour, Qt::SolidLine,
             QStringLiteral("dFi = Fi2 - Fi1, wrapped, where both channels are less than %1 dB "
                            "below the stronger peak")
                 .arg(levelText)}});
    painter.setPen(PenOf(TextColour, 1));
    Frame(painter, area);
}

}  // namespace

double WrapDegrees(double degrees) {
    if (!std::isfinite(degrees)) return degrees;
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped > 180) wrapped -= 360;
    if (wrapped <= -180) wrapped += 360;
    return wrapped;
}

Layout LayOut(const Report& report, const PlotOptions& options) {
    const double width = options.Width;
    const double height = options.Height;
    const double scale = std::min(width / DesignWidth, height / DesignHeight);
    const double font = std::max(11.0, 17 * scale);
    const double title = std::max(13.0, 22 * scale);
    const double lineWidth = std::max(1.0, 1.4 * scale);

    const double left = 7.6 * font;
    const double right = width - 7.6 * font;
    const QRectF titleBox(left, 0.6 * title, right - left, 1.6 * title + 1.5 * font);
    const double top = titleBox.bottom() + 0.8 * font;
    const double bottom = height - 3.2 * font;
    const double gap = 2.4 * font;
    const double panels = std::max(bottom - top - gap, 2.0);
    const QRectF spectrum(left, top, right - left, panels * SpectrumShare);
    const QRectF phase(left, spectrum.bottom() + gap, right - left, panels * (1 - SpectrumShare));

    double lowest = 0, highest = 0;
    AmplitudeRange(report, lowest, highest);
    double topDb = highest > 0 ? Decibels(highest) : 0;
    double bottomDb = lowest > 0 ? Decibels(lowest) : std::min(QuietestDefault, topDb - 20);
    bottomDb = std::max(bottomDb, topDb - DeepestSpan);
    // Room above the highest peak for its ring.
    topDb += 0.04 * (topDb - bottomDb);

    double largestSum = 0;
    for (const RangeLine& range : report.Ranges) {
        largestSum = std::max({largestSum, range.Sum1, range.Sum2});
    }
    if (!(largestSum > 0)) largestSum = 1;

    return Layout{
        titleBox,
        spectrum,
        phase,
        FrequencyAxis(report, options, spectrum.left(), spectrum.right()),
        Axis::Nice(AxisScale::Decibel, bottomDb, topDb, spectrum.bottom(), spectrum.top(),
                   AmplitudeSteps),
        Axis::Nice(AxisScale::Linear, 0, largestSum * 1.12, spectrum.bottom(), spectrum.top(),
                   AmplitudeSteps),
        Axis(AxisScale::Linear, -180, 180, phase.bottom(), phase.top()),
        font,
        title,
        lineWidth,
    };
}

void DrawReport(QPainter& painter, const Report& report, const PlotOptions& options) {
    const Layout layout = LayOut(report, options);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The background as a polygon too, which an SVG keeps apart from the curves' paths.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(0, 0, options.Width, options.Height));
    painter.setBrush(Qt::NoBrush);
    DrawTitle(painter, report, options, layout);
    painter.setFont(FontOf(layout.FontPixels));
    const int columns = static_cast<int>(std::ceil(layout.Spectrum.width()));
    const std::vector<int64_t> starts = ColumnStarts(layout.Frequency, report.BinWidth(), columns);
    DrawSpectrumPanel(painter, report, layout, starts);
    DrawPhasePanel(painter, report, options, layout, starts);
}

}  // namespace plot
