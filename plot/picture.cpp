#include "plot/picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <QThreadPool>

#include "plot/envelope.h"
#include "report/levels.h"

namespace plot {

namespace {

// The size the proportions below were chosen at.
constexpr double DesignWidth = 1600;
constexpr double DesignHeight = 1000;
// The panels' shares of the height that they get, with and without range sums.
constexpr double SpectrumShare = 0.55;
constexpr double SumsShare = 0.17;
constexpr double SpectrumShareWithoutSums = 0.63;
constexpr int FrequencySteps = 10;
constexpr int LevelSteps = 10;
constexpr int SumSteps = 4;
// The deepest level span shown below the highest peak, and the span below the strongest peak
// that counts as content when the frequency range follows from the data.
constexpr double DeepestSpan = 200;
constexpr double ContentSpan = 60;
// Reports named in the title at most; the legend names them all.
constexpr std::size_t TitledReports = 4;

/// A report's colours (its two channels and their range sums) and dash.
struct Style {
    QRgb First, Second;
    QRgb FirstSums, SecondSums;
    Qt::PenStyle Dash;
};

Style StyleOf(std::size_t report) {
    static constexpr std::array<Style, 4> Styles{{
        {Channel1Colour, Channel2Colour, RangeSum1Colour, RangeSum2Colour, Qt::SolidLine},
        {0xffcc79a7, 0xff009e73, 0xffe4b3cf, 0xff7fcfb8, Qt::DashLine},  // purple, green
        {0xff000000, 0xffe69f00, 0xff8c8c8c, 0xfff3cf7f, Qt::DotLine},   // black, orange
        {0xff56b4e9, 0xff999933, 0xffaad9f4, 0xffcccc99, Qt::DashDotLine},
    }};
    return Styles[report % Styles.size()];
}

/// value in a printf format; a value too large for fixed notation to be read at a glance in
/// seven significant digits instead.
QString Text(const char* format, double value) {
    if (std::fabs(value) >= 1e15) format = "%.7g";
    char text[400];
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

/// A pixel inside [low, high]: infinities at the ends, NaN at high.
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

/// What the picture needs of one report beyond its lines.
struct Facts {
    const report::Report* Data = nullptr;
    const std::string* Name = nullptr;
    /// The window's coherent gain, divided out of every level; 1 when it cannot be divided.
    double Gain = 1;
    /// The level of the data-log threshold: bins without a line are at most this strong.
    double Floor = 0;
    /// The usable bin width, 0 when the report gives none (no lines, a rate not finite).
    double BinWidth = 0;
    double Peak1 = -std::numeric_limits<double>::infinity();
    double Peak2 = -std::numeric_limits<double>::infinity();
    std::optional<report::PeakEstimate> Between1, Between2;
    /// The finite levels of the data log: lowest above the floor and highest.
    double Lowest = std::numeric_limits<double>::infinity();
    double Highest = -std::numeric_limits<double>::infinity();
    double LargestSum = 0;
    /// Values that are not finite, or too large for any axis, anywhere in the report.
    int64_t NotFinite = 0;

    double Level(double amplitude) const { return report::LevelDbfs(amplitude, Gain); }
    double Stronger() const { return std::max(Peak1, Peak2); }
};

/// The largest value an axis takes: sums beyond it are drawn at the panel's edge.
constexpr double LargestOnAxis = 1e300;

Facts FactsOf(const report::Report& report, const std::string& name) {
    Facts facts;
    facts.Data = &report;
    facts.Name = &name;
    const double gain = report::CoherentGain(report.Totals.Window, report.Totals.FFTsize);
    facts.Gain = gain > 0 ? gain : 1;
    facts.Floor = facts.Level(report::DataLogThreshold);
    const double binWidth = report.BinWidth();
    facts.BinWidth = std::isfinite(binWidth) && binWidth > 0 ? binWidth : 0;
    const report::Summary& totals = report.Totals;
    auto peak = [&](double amplitude) {
        if (!std::isfinite(amplitude)) {
            ++facts.NotFinite;
            return -std::numeric_limits<double>::infinity();
        }
        return amplitude > 0 ? facts.Level(amplitude) : -std::numeric_limits<double>::infinity();
    };
    facts.Peak1 = peak(totals.Amax1);
    facts.Peak2 = peak(totals.Amax2);
    for (double value : {totals.Fmax1, totals.Fmax2, totals.Const1, totals.Const2, totals.Sum1,
                         totals.Sum2, totals.PW}) {
        if (!std::isfinite(value)) ++facts.NotFinite;
    }
    double smallest = std::numeric_limits<double>::infinity();
    double largest = 0;
    for (const report::DataLogLine& line : report.DataLog) {
        for (double a :
             {static_cast<double>(line.Amplitude1), static_cast<double>(line.Amplitude2)}) {
            if (!std::isfinite(a)) {
                ++facts.NotFinite;
                continue;
            }
            if (a > report::DataLogThreshold) smallest = std::min(smallest, a);
            largest = std::max(largest, a);
        }
        if (!std::isfinite(line.PhaseDifference)) ++facts.NotFinite;
    }
    if (largest > 0) facts.Highest = facts.Level(largest);
    if (std::isfinite(smallest)) facts.Lowest = facts.Level(smallest);
    for (const report::RangeLine& range : report.Ranges) {
        for (double sum : {range.Sum1, range.Sum2}) {
            if (std::isfinite(sum) && std::fabs(sum) <= LargestOnAxis) {
                facts.LargestSum = std::max(facts.LargestSum, sum);
            } else {
                ++facts.NotFinite;
            }
        }
    }
    if (facts.BinWidth > 0 && std::isfinite(totals.Fmax1) && std::isfinite(totals.Fmax2)) {
        facts.Between1 = report::ChannelPeak(report, 1);
        facts.Between2 = report::ChannelPeak(report, 2);
    }
    return facts;
}

std::vector<Facts> FactsOf(const std::vector<LabelledReport>& reports) {
    std::vector<Facts> facts;
    facts.reserve(reports.size());
    for (const LabelledReport& report : reports) facts.push_back(FactsOf(report.Data, report.Name));
    return facts;
}

/// The highest frequency of a bin within ContentSpan dB of the strongest peak of all reports.
double ContentEnd(const std::vector<Facts>& facts) {
    double strongest = -std::numeric_limits<double>::infinity();
    for (const Facts& f : facts) strongest = std::max(strongest, f.Stronger());
    double end = 0;
    if (!std::isfinite(strongest)) return end;
    for (const Facts& f : facts) {
        if (!(f.BinWidth > 0)) continue;
        // Compared as amplitudes, which spares a logarithm per line.
        const double least = 100 * f.Gain * std::pow(10.0, (strongest - ContentSpan) / 20);
        const auto& lines = f.Data->DataLog;
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            if (line->Amplitude1 >= least || line->Amplitude2 >= least) {
                end = std::max(end, line->Bin * f.BinWidth);
                break;
            }
        }
    }
    return end;
}

/// The frequency range that the data and the options ask for, and whether it stops short of
/// the content's end.
Axis FrequencyAxis(const std::vector<Facts>& facts, const PlotOptions& options, double left,
                   double right) {
    double finest = std::numeric_limits<double>::infinity();
    double nyquist = 0;
    for (const Facts& f : facts) {
        if (!(f.BinWidth > 0)) continue;
        finest = std::min(finest, f.BinWidth);
        const double rate = f.Data->Samplerate;
        if (std::isfinite(rate)) nyquist = std::max(nyquist, rate / 2);
    }
    if (!(nyquist > 0) || !std::isfinite(finest)) {
        return Axis(AxisScale::Linear, options.FrequencyMin.value_or(0),
                    options.FrequencyMax.value_or(1), left, right);
    }
    const AxisScale scale = options.LogFrequency ? AxisScale::Logarithmic : AxisScale::Linear;
    double low = options.LogFrequency ? finest : 0;
    double high = nyquist;
    if (!options.LogFrequency && !options.FrequencyMax) {
        // Tones at a few hundred hertz of a 48 kHz file would fill the left 3 % of the width:
        // the axis ends a little after the last bin within ContentSpan dB of the strongest
        // peak, on a whole step, unless that is most of the range anyway.
        const double end = ContentEnd(facts) * 1.1;
        const double step = NiceStep(end, FrequencySteps);
        const double cut = std::max(std::ceil(end / step) * step, 10 * finest);
        if (cut < 0.7 * nyquist) high = cut;
    }
    if (options.FrequencyMin && std::isfinite(*options.FrequencyMin) &&
        (!options.LogFrequency || *options.FrequencyMin > 0)) {
        low = *options.FrequencyMin;
    }
    if (options.FrequencyMax && std::isfinite(*options.FrequencyMax)) high = *options.FrequencyMax;
    if (!(high > low)) high = low + (options.LogFrequency ? low : 1);
    return Axis(scale, low, high, left, right);
}

/// The level range in dBFS: from the data (no lower than the lowest threshold, no more than
/// DeepestSpan below the highest level), or as the options ask.
Axis LevelAxis(const std::vector<Facts>& facts, const PlotOptions& options, const QRectF& area) {
    double highest = -std::numeric_limits<double>::infinity();
    double lowest = std::numeric_limits<double>::infinity();
    double floor = std::numeric_limits<double>::infinity();
    for (const Facts& f : facts) {
        highest = std::max({highest, f.Highest, f.Stronger()});
        lowest = std::min(lowest, f.Lowest);
        floor = std::min(floor, f.Floor);
    }
    if (!std::isfinite(highest)) highest = 0;
    if (!std::isfinite(floor)) floor = highest - 120;
    double top = highest;
    double bottom = std::isfinite(lowest) ? std::max(lowest, floor) : std::min(floor, top - 20);
    bottom = std::max(bottom, top - DeepestSpan);
    // Room above the highest peak for its ring, and below the floor for the band that marks
    // bins under the threshold.
    const double span = std::max(top - bottom, 1.0);
    top += 0.06 * span;
    bottom -= 0.07 * span;
    const auto chosen = [](const std::optional<double>& value) {
        return value && std::isfinite(*value);
    };
    if (chosen(options.LevelMin)) bottom = *options.LevelMin;
    if (chosen(options.LevelMax)) top = *options.LevelMax;
    if (chosen(options.LevelMin) || chosen(options.LevelMax)) {
        return Axis(AxisScale::Linear, bottom, top, area.bottom(), area.top());
    }
    return Axis::Nice(AxisScale::Linear, bottom, top, area.bottom(), area.top(), LevelSteps);
}

/// The legend's rows: a swatch and a text each.
struct LegendEntry {
    enum class Swatch { Line, Bar, Band, Marker, None };
    Swatch Kind = Swatch::None;
    QRgb Colour = TextColour;
    Qt::PenStyle Dash = Qt::SolidLine;
    QString Text;
};

QString LevelText(double level) {
    if (std::isnan(level)) return QStringLiteral("nan dBFS");
    if (std::isinf(level))
        return level < 0 ? QStringLiteral("-inf dBFS") : QStringLiteral("inf dBFS");
    return Text("%.1f dBFS", level);
}

/// The legend's text of a channel's spectrum: its peak, with the level, and the estimate of
/// the peak between bins.
QString PeakText(int channel, double frequency, double amplitude, const Facts& facts,
                 const std::optional<report::PeakEstimate>& between) {
    QString text = QStringLiteral("A%1, channel %1: Fmax%1 %2 Hz, Amax%1 %3 (%4)")
                       .arg(channel)
                       .arg(Text("%.2f", frequency))
                       .arg(Text("%.6f", amplitude))
                       .arg(LevelText(amplitude > 0 || !std::isfinite(amplitude)
                                          ? facts.Level(amplitude)
                                          : -std::numeric_limits<double>::infinity()));
    if (between && std::isfinite(between->Frequency) && std::isfinite(between->Level)) {
        text += QStringLiteral("; between bins %1 Hz, %2")
                    .arg(Text("%.2f", between->Frequency))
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
    const QString level = Text("%g", std::fabs(options.Level));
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
                                             Text("%.4f", f.Gain));
    }
    entries.push_back({LegendEntry::Swatch::None, TextColour, Qt::SolidLine,
                       QStringLiteral("Levels in dBFS with the window's gain corrected (%1): a "
                                      "full-scale sine at a bin centre reads 0 dBFS.")
                           .arg(gains)});
    if (!options.LogFrequency && !options.FrequencyMax) {
        double nyquist = 0;
        for (const Facts& f : facts) {
            if (f.BinWidth > 0) nyquist = std::max(nyquist, f.Data->Samplerate / 2);
        }
        if (std::isfinite(nyquist) && frequency.High() < nyquist * (1 - 1e-9)) {
            entries.push_back(
                {LegendEntry::Swatch::None, TextColour, Qt::SolidLine,
                 QStringLiteral("Frequencies up to %1 of %2 Hz: no bin above is within %3 dB of "
                                "the strongest peak (--fmax shows more).")
                     .arg(Text("%g", frequency.High()), Text("%g", nyquist),
                          Text("%g", ContentSpan))});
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

std::vector<LegendEntry> LegendEntries(const std::vector<Facts>& facts, const PlotOptions& options,
                                       const Axis& frequency) {
    std::vector<LegendEntry> entries;
    AddPeakEntries(entries, facts);
    AddKeyEntries(entries, facts, options);
    AddNoteEntries(entries, facts, options, frequency);
    return entries;
}

/// The legend's columns and rows for entries in a box width wide.
struct LegendGrid {
    int Columns = 1;
    int Rows = 0;
};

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

int TitleLines(std::size_t reports) {
    if (reports <= 1) return 1;
    return static_cast<int>(std::min(reports, TitledReports + 1));
}

/// The path of one channel's spectrum: a line through the first, highest, lowest and last value
/// of every pixel column, in dBFS.
QPainterPath SpectrumPath(const std::vector<EnvelopeColumn>& columns, const Layout& layout,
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
QPainterPath PhasePath(const std::vector<EnvelopeColumn>& columns, const Layout& layout,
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

bool IsSvg(QPainter& painter) {
    return painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::SVG;
}

/// Strokes a curve of the given width. An SVG gets one path element of that width. On a raster
/// image the curve is drawn with a cosmetic pen of one pixel, once per pixel of width and a
/// little apart: the general stroker takes seconds for an envelope of a thousand overlapping
/// vertical strokes, the cosmetic one milliseconds.
void StrokeCurve(QPainter& painter, const QPainterPath& path, QRgb colour, double width,
                 Qt::PenStyle style = Qt::SolidLine) {
    if (IsSvg(painter)) {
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

/// The outline of one channel's range sums as bars: per pixel column the largest sum of the
/// ranges that cover it, so that millions of ranges cost no more than a few.
QPainterPath RangeSumBars(const report::Report& report, const Facts& facts, bool second,
                          const Layout& layout) {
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

void DrawCentred(QPainter& painter, const QRectF& area, const QString& text) {
    painter.setPen(QColor::fromRgba(TextColour));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text);
}

/// Vertical grid lines and labels of the frequency axis under a panel, and the axis's title
/// when title.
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
        painter.setPen(QColor::fromRgba(TextColour));
        painter.drawText(QRectF(area.left(), area.bottom() + 1.5 * font, area.width(), 1.4 * font),
                         Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("frequency / Hz"));
    }
}

/// Horizontal grid lines and labels of a vertical axis on the left of area.
void ValueTicks(QPainter& painter, const Layout& layout, const QRectF& area,
                const std::vector<Tick>& ticks) {
    const double font = layout.FontPixels;
    for (const Tick& tick : ticks) {
        painter.setPen(PenOf(GridColour, 1));
        Line(painter, {area.left(), tick.Pixel}, {area.right(), tick.Pixel});
        painter.setPen(QColor::fromRgba(TextColour));
        const QRectF box(area.left() - 6.4 * font, tick.Pixel - font, 6 * font, 2 * font);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromStdString(tick.Label));
    }
}

/// A title written upwards beside a panel, centred on its height.
void SideTitle(QPainter& painter, const QRectF& area, const QString& text, double font) {
    painter.save();
    painter.translate(area.left() - 6.9 * font, area.center().y());
    painter.rotate(-90);
    painter.setPen(QColor::fromRgba(TextColour));
    painter.drawText(
        QRectF(-area.height() / 2 - 2 * font, -0.7 * font, area.height() + 4 * font, 1.4 * font),
        Qt::AlignCenter, text);
    painter.restore();
}

void DrawLegend(QPainter& painter, const Layout& layout, const std::vector<LegendEntry>& entries) {
    const QRectF& box = layout.Legend;
    if (entries.empty() || box.isEmpty()) return;
    const double font = layout.FontPixels;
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
                painter.setPen(PenOf(entry.Colour, 2 * layout.LineWidth, entry.Dash));
                Line(painter, {sample.left(), y}, {sample.right(), y});
                break;
            case LegendEntry::Swatch::Bar:
            case LegendEntry::Swatch::Band:
                painter.setPen(entry.Kind == LegendEntry::Swatch::Bar
                                   ? PenOf(entry.Colour, layout.LineWidth)
                                   : QPen(Qt::NoPen));
                painter.setBrush(QColor::fromRgba(entry.Colour));
                painter.drawRect(sample);
                painter.setBrush(Qt::NoBrush);
                break;
            case LegendEntry::Swatch::Marker:
                painter.setPen(PenOf(entry.Colour, 2 * layout.LineWidth));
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

/// A ring on a channel's peak, tagged with the report's and channel's number (the tags of later
/// reports lower, so that reports that peak together stay legible); the legend gives its Fmax
/// and Amax and the estimate between bins.
void PeakMark(QPainter& painter, const Layout& layout, const QString& tag, double frequency,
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

QString RateText(double samplerate) {
    if (!(samplerate > 0) || !std::isfinite(samplerate))
        return QStringLiteral("sample rate unknown");
    const bool whole = samplerate == std::round(samplerate);
    return QStringLiteral("sample rate %1 Hz").arg(Text(whole ? "%.0f" : "%.3f", samplerate));
}

QString SummaryText(const report::Summary& totals) {
    QString summary =
        QStringLiteral("CONST1 %1    CONST2 %2    SUM1 %3    SUM2 %4    PW %5")
            .arg(Text("%.6f", totals.Const1), Text("%.6f", totals.Const2),
                 Text("%.6f", totals.Sum1), Text("%.6f", totals.Sum2), Text("%.6f", totals.PW));
    if (totals.FirstBinWarning) {
        summary += QStringLiteral("    Warning, possible error. Amax in first point.");
    }
    return summary;
}

void DrawTitle(QPainter& painter, const std::vector<Facts>& facts, const Layout& layout) {
    const QRectF& box = layout.Title;
    painter.setPen(QColor::fromRgba(TextColour));
    auto heading = [](const Facts& f) {
        const report::Report& report = *f.Data;
        return QStringLiteral("%1    FFT size %2    window %3    %4")
            .arg(QString::fromStdString(*f.Name))
            .arg(report.Totals.FFTsize)
            .arg(QString::fromStdString(report.Totals.Window), RateText(report.Samplerate));
    };
    if (facts.size() == 1) {
        painter.setFont(FontOf(layout.TitlePixels, true));
        painter.drawText(QRectF(box.left(), box.top(), box.width(), 1.4 * layout.TitlePixels),
                         Qt::AlignLeft | Qt::AlignVCenter, heading(facts.front()));
        painter.setFont(FontOf(layout.FontPixels));
        painter.drawText(QRectF(box.left(), box.top() + 1.5 * layout.TitlePixels, box.width(),
                                1.4 * layout.FontPixels),
                         Qt::AlignLeft | Qt::AlignVCenter, SummaryText(facts.front().Data->Totals));
        return;
    }
    painter.setFont(FontOf(layout.FontPixels));
    const QFontMetricsF metrics(painter.font());
    const double row = 1.35 * layout.FontPixels;
    for (std::size_t r = 0; r < std::min(facts.size(), TitledReports); ++r) {
        const QString text =
            heading(facts[r]) + QStringLiteral("    ") + SummaryText(facts[r].Data->Totals);
        painter.drawText(
            QRectF(box.left(), box.top() + row * static_cast<double>(r), box.width(), row),
            Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(text, Qt::ElideRight, box.width()));
    }
    if (facts.size() > TitledReports) {
        painter.drawText(QRectF(box.left(), box.top() + row * static_cast<double>(TitledReports),
                                box.width(), row),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("and %1 more reports, named in the legend")
                             .arg(facts.size() - TitledReports));
    }
}

/// The band under the lowest threshold: bins without a data-log line lie in it.
void DrawFloorBand(QPainter& painter, const std::vector<Facts>& facts, const Layout& layout) {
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
void DrawSpectra(QPainter& painter, const std::vector<Facts>& facts, const Layout& layout) {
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

void DrawSpectrumPanel(QPainter& painter, const std::vector<Facts>& facts, const Layout& layout) {
    const QRectF& area = layout.Spectrum;
    FrequencyTicks(painter, layout, area, false);
    ValueTicks(painter, layout, area, layout.Level.Ticks(LevelSteps));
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

void DrawSumsPanel(QPainter& painter, const std::vector<Facts>& facts, const Layout& layout) {
    const QRectF& area = layout.Sums;
    if (area.isEmpty()) return;
    FrequencyTicks(painter, layout, area, false);
    ValueTicks(painter, layout, area, layout.RangeSum.Ticks(SumSteps));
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
                    const Layout& layout) {
    const QRectF& area = layout.Phase;
    FrequencyTicks(painter, layout, area, true);
    std::vector<Tick> ticks;
    for (double degrees = -180; degrees <= 180; degrees += 90) {
        ticks.push_back({degrees, layout.PhaseDifference.ToPixel(degrees), TickLabel(degrees, 90)});
    }
    ValueTicks(painter, layout, area, ticks);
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
                           ? WrapDegrees(l.PhaseDifference)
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
                        .arg(Text("%g", std::fabs(options.Level))));
    }
    painter.setPen(PenOf(TextColour, 1));
    Frame(painter, area);
}

/// The stack of the thread that helps with fills; the fills need a few kilobytes.
constexpr std::size_t FillStackBytes = 512 * 1024;

/// The raster engine hands large fills to the global thread pool and waits for them. When
/// memory is short a worker may fail to start, and then the wait never ends: the pool does not
/// notice. So the pool gets one worker of a small stack that never expires, started here, where
/// a thread of that stack has just been started and ended: a start that fails throws
/// std::bad_alloc instead of leaving a drawing that waits for ever.
void StartFillThread() {
    QThreadPool& pool = *QThreadPool::globalInstance();
    pool.setMaxThreadCount(1);
    pool.setExpiryTimeout(-1);
    pool.setStackSize(static_cast<uint>(FillStackBytes));
    if (pool.activeThreadCount() > 0) return;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) throw std::bad_alloc();
    pthread_attr_setstacksize(&attributes, FillStackBytes);
    pthread_t probe;
    const int started = pthread_create(
        &probe, &attributes, [](void*) -> void* { return nullptr; }, nullptr);
    pthread_attr_destroy(&attributes);
    if (started != 0) throw std::bad_alloc();
    pthread_join(probe, nullptr);
    pool.start([] {});
    pool.waitForDone();
}

/// Room for the toolkit's first look at the fonts, which parses the font configuration and
/// ends the process where an allocation of it fails.
constexpr std::size_t FontHeadroomBytes = 8 * 1024 * 1024;

/// Throws std::bad_alloc unless bytes of fresh memory can be mapped now; under an address-space
/// limit the allocations that follow get that much.
void RequireHeadroom(std::size_t bytes) {
    void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) throw std::bad_alloc();
    ::munmap(room, bytes);
}

/// Everything the drawing needs that ends the process or waits for ever when memory is short
/// (instead of failing where it can be told), made ready while a shortage can still be said.
void PrepareToDraw() {
    RequireHeadroom(FontHeadroomBytes);
    QFontMetricsF(FontOf(12)).height();
    StartFillThread();
}

struct Scale {
    double Font, Title, LineWidth;
};

Scale ScaleOf(const PlotOptions& options) {
    const double scale = std::min(options.Width / DesignWidth, options.Height / DesignHeight);
    return {std::max(11.0, 17 * scale), std::max(13.0, 22 * scale), std::max(1.0, 1.4 * scale)};
}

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

Layout LayOut(const std::vector<Facts>& facts, const PlotOptions& options,
              std::vector<LegendEntry>* legend) {
    const double width = options.Width, height = options.Height;
    const Scale scale = ScaleOf(options);
    const double font = scale.Font;

    const double left = 7.6 * font;
    const double right = std::max(width - 2.0 * font, left + 1);
    const int titleLines = TitleLines(facts.size());
    const double titleHeight =
        titleLines == 1 ? 1.6 * scale.Title + 1.5 * font : 1.35 * font * titleLines;
    const QRectF titleBox(left, 0.6 * scale.Title, right - left, titleHeight);
    const double top = titleBox.bottom() + 0.8 * font;

    // The frequency axis first, with its final left and right, since the legend says where it
    // ends; the level axis follows once the panels' heights are known.
    Axis frequency = FrequencyAxis(facts, options, left, right);
    std::vector<LegendEntry> entries = LegendEntries(facts, options, frequency);
    const bool sums = std::any_of(facts.begin(), facts.end(),
                                  [](const Facts& f) { return !f.Data->Ranges.empty(); });
    const double gap = 2.4 * font;
    const int gaps = sums ? 2 : 1;
    // The legend takes what the panels leave of the height, at most.
    const double row = LegendRow(font);
    const double room = height - 0.4 * font - top - gaps * gap - 3.2 * font - 0.3 * height;
    const LegendGrid grid = FitLegend(entries, right - left, font, room);
    const double legendHeight = entries.empty() ? 0 : row * grid.Rows + 0.6 * font;
    const QRectF legendBox(left, height - 0.4 * font - legendHeight, right - left, legendHeight);

    const double bottom = legendBox.top() - 3.2 * font;
    const double panels = std::max(bottom - top - gaps * gap, 3.0);
    const double spectrumShare = sums ? SpectrumShare : SpectrumShareWithoutSums;
    const QRectF spectrum(left, top, right - left, panels * spectrumShare);
    QRectF sumsArea;
    double next = spectrum.bottom() + gap;
    if (sums) {
        sumsArea = QRectF(left, next, right - left, panels * SumsShare);
        next = sumsArea.bottom() + gap;
    }
    const QRectF phase(left, next, right - left, std::max(bottom - next, 1.0));

    double largestSum = 0;
    for (const Facts& f : facts) largestSum = std::max(largestSum, f.LargestSum);
    if (!(largestSum > 0)) largestSum = 1;
    if (legend != nullptr) *legend = std::move(entries);
    return Layout{
        titleBox,
        spectrum,
        sumsArea,
        phase,
        legendBox,
        frequency,
        LevelAxis(facts, options, spectrum),
        Axis::Nice(AxisScale::Linear, 0, largestSum * 1.1, sumsArea.bottom(), sumsArea.top(),
                   SumSteps),
        Axis(AxisScale::Linear, -180, 180, phase.bottom(), phase.top()),
        font,
        scale.Title,
        scale.LineWidth,
    };
}

void Draw(QPainter& painter, const std::vector<Facts>& facts, const PlotOptions& options) {
    PrepareToDraw();
    std::vector<LegendEntry> entries;
    const Layout layout = LayOut(facts, options, &entries);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The background as a polygon too, which an SVG keeps apart from the curves' paths.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(0, 0, options.Width, options.Height));
    painter.setBrush(Qt::NoBrush);
    if (!facts.empty()) DrawTitle(painter, facts, layout);
    painter.setFont(FontOf(layout.FontPixels));
    DrawSpectrumPanel(painter, facts, layout);
    DrawSumsPanel(painter, facts, layout);
    DrawPhasePanel(painter, facts, options, layout);
    DrawLegend(painter, layout, entries);
}

}  // namespace

double WrapDegrees(double degrees) {
    if (!std::isfinite(degrees)) return std::numeric_limits<double>::quiet_NaN();
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped > 180) wrapped -= 360;
    if (wrapped <= -180) wrapped += 360;
    return wrapped;
}

Layout LayOut(const std::vector<LabelledReport>& reports, const PlotOptions& options) {
    return LayOut(FactsOf(reports), options, nullptr);
}

Layout LayOut(const report::Report& report, const PlotOptions& options) {
    return LayOut({FactsOf(report, options.Name)}, options, nullptr);
}

void DrawReports(QPainter& painter, const std::vector<LabelledReport>& reports,
                 const PlotOptions& options) {
    Draw(painter, FactsOf(reports), options);
}

void DrawReport(QPainter& painter, const report::Report& report, const PlotOptions& options) {
    Draw(painter, {FactsOf(report, options.Name)}, options);
}

}  // namespace plot
