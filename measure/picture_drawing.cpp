#include "measure/picture_drawing.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

namespace measure {
namespace {

const QColor Colours[] = {QColor(0x1f, 0x5f, 0xbf), QColor(0xd0, 0x40, 0x20),
                          QColor(0x20, 0x90, 0x40), QColor(0x80, 0x40, 0xa0)};
constexpr int Left = 90;
constexpr int Right = 230;
constexpr int Top = 110;
constexpr int Bottom = 60;
constexpr int Gap = 40;

QFont FontOf(double pixels, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(static_cast<int>(pixels));
    font.setBold(bold);
    return font;
}

/// A mapping of values onto pixels, linear or logarithmic.
struct Scale {
    double Low, High, From, To;
    bool Log;
    double operator()(double value) const {
        double at =
            Log ? (std::log10(value) - std::log10(Low)) / (std::log10(High) - std::log10(Low))
                : (value - Low) / (High - Low);
        return From + at * (To - From);
    }
};

/// Round steps of about count ticks between low and high.
std::vector<double> LinearTicks(double low, double high, int count) {
    double raw = (high - low) / count;
    double power = std::pow(10, std::floor(std::log10(raw)));
    double step = power * (raw / power < 2 ? 2 : raw / power < 5 ? 5 : 10);
    std::vector<double> ticks;
    for (double tick = std::ceil(low / step) * step; tick <= high + step * 1e-9; tick += step) {
        ticks.push_back(std::abs(tick) < step * 1e-9 ? 0 : tick);
    }
    return ticks;
}

std::vector<double> LogTicks(double low, double high) {
    std::vector<double> ticks;
    for (double decade = std::pow(10, std::floor(std::log10(low))); decade <= high; decade *= 10) {
        for (double m : {1.0, 2.0, 5.0}) {
            if (m * decade >= low && m * decade <= high) ticks.push_back(m * decade);
        }
    }
    return ticks;
}

QString Hz(double hz) {
    return hz >= 1000 ? QString::number(hz / 1000, 'g', 4) + QStringLiteral("k")
                      : QString::number(hz, 'g', 4);
}

void FrequencyAxis(QPainter& painter, const Frame& frame, const Scale& x, double top, double bottom,
                   bool labels) {
    auto ticks = frame.LogFrequency ? LogTicks(frame.LowHz, frame.HighHz)
                                    : LinearTicks(frame.LowHz, frame.HighHz, 10);
    for (double tick : ticks) {
        double at = x(tick);
        painter.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 1));
        painter.drawLine(QPointF(at, top), QPointF(at, bottom));
        if (labels) {
            painter.setPen(Qt::black);
            painter.drawText(QRectF(at - 40, bottom + 4, 80, 20), Qt::AlignHCenter, Hz(tick));
        }
    }
}

void LevelAxis(QPainter& painter, const Scale& y, double left, double right,
               const std::string& unit) {
    for (double tick : LinearTicks(y.Low, y.High, 6)) {
        double at = y(tick);
        painter.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 1));
        painter.drawLine(QPointF(left, at), QPointF(right, at));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(left - 84, at - 10, 78, 20), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(tick, 'g', 6));
    }
    painter.save();
    painter.translate(left - 70, (y.From + y.To) / 2);
    painter.rotate(-90);
    painter.drawText(QRectF(-150, -20, 300, 20), Qt::AlignCenter, QString::fromStdString(unit));
    painter.restore();
}

void Header(QPainter& painter, const Frame& frame) {
    painter.setPen(Qt::black);
    painter.setFont(FontOf(20, true));
    painter.drawText(QRectF(Left, 10, frame.Width - Left - Right, 28), Qt::AlignLeft,
                     QString::fromStdString(frame.Title));
    painter.setFont(FontOf(13));
    double y = 42;
    for (const auto& note : frame.Notes) {
        painter.drawText(QRectF(Left, y, frame.Width - Left - 20, 18), Qt::AlignLeft,
                         QString::fromStdString(note));
        y += 18;
    }
}

/// Draws with paint onto a PNG or SVG of the frame's size and returns its bytes.
std::string Render(const Frame& frame, const std::function<void(QPainter&)>& paint) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (frame.Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(frame.Width, frame.Height));
        svg.setViewBox(QRect(0, 0, frame.Width, frame.Height));
        QPainter painter(&svg);
        painter.fillRect(QRect(0, 0, frame.Width, frame.Height), Qt::white);
        paint(painter);
    } else {
        QImage image(frame.Width, frame.Height, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            paint(painter);
        }
        image.save(&buffer, "PNG");
    }
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void Range(const Panel& panel, double& low, double& high) {
    low = std::numeric_limits<double>::infinity();
    high = -low;
    for (const auto& curve : panel.Curves) {
        for (double value : *curve.Y) {
            if (std::isfinite(value)) low = std::min(low, value), high = std::max(high, value);
        }
    }
    for (const auto& bars : panel.Bars) {
        for (const auto& bar : bars) {
            if (std::isfinite(bar.Level))
                low = std::min(low, bar.Level), high = std::max(high, bar.Level);
        }
    }
    if (panel.Low < panel.High) low = panel.Low, high = panel.High;
    if (!(low < high)) low = (std::isfinite(low) ? low : 0) - 1, high = low + 2;
    double margin = (high - low) * 0.05;
    if (!(panel.Low < panel.High)) low -= margin, high += margin;
}

void DrawPanel(QPainter& painter, const Frame& frame, const Panel& panel, const Scale& x,
               double top, double bottom, bool labels) {
    double low = 0, high = 0;
    Range(panel, low, high);
    Scale y{low, high, bottom, top, false};
    const double right = frame.Width - Right;
    painter.setFont(FontOf(12));
    FrequencyAxis(painter, frame, x, top, bottom, labels);
    LevelAxis(painter, y, Left, right, panel.Unit);
    painter.setClipRect(QRectF(Left, top, right - Left, bottom - top));
    for (const auto& curve : panel.Curves) {
        QPainterPath path;
        bool drawing = false;
        for (std::size_t i = 0; i < curve.X->size(); ++i) {
            double f = (*curve.X)[i], v = (*curve.Y)[i];
            if (!(f > 0 || !frame.LogFrequency) || !std::isfinite(v)) {
                drawing = false;
                continue;
            }
            QPointF point(x(f), y(v));
            drawing ? path.lineTo(point) : path.moveTo(point);
            drawing = true;
        }
        painter.setPen(QPen(Colours[curve.Colour % 4], 1.2));
        painter.drawPath(path);
    }
    const std::size_t sets = panel.Bars.size();
    for (std::size_t c = 0; c < sets; ++c) {
        QColor colour = Colours[c % 4];
        colour.setAlpha(200);
        for (const auto& bar : panel.Bars[c]) {
            if (!std::isfinite(bar.Level)) continue;
            double a = x(bar.Lower), b = x(bar.Upper);
            double width = (b - a) / static_cast<double>(sets);
            painter.fillRect(
                QRectF(a + c * width + 1, y(bar.Level), width - 2, bottom - y(bar.Level)), colour);
        }
    }
    painter.setClipping(false);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(Left, top, right - Left, bottom - top));
}

void Legend(QPainter& painter, const Frame& frame, const std::vector<std::string>& names,
            double top) {
    painter.setFont(FontOf(13));
    double y = top;
    for (std::size_t i = 0; i < names.size(); ++i) {
        painter.fillRect(QRectF(frame.Width - Right + 16, y + 6, 24, 4), Colours[i % 4]);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(frame.Width - Right + 48, y, Right - 52, 18), Qt::AlignLeft,
                         QString::fromStdString(names[i]));
        y += 22;
    }
}

QColor Heatmap(double at) {
    // Black through blue, red and yellow to white: the order of loudness reads at a glance.
    at = std::clamp(at, 0.0, 1.0);
    const double stops[][3] = {
        {0, 0, 0}, {30, 30, 160}, {200, 30, 60}, {250, 200, 30}, {255, 255, 255}};
    double scaled = at * 4;
    int index = std::min(3, static_cast<int>(scaled));
    double t = scaled - index;
    auto mix = [&](int k) {
        return static_cast<int>(stops[index][k] + t * (stops[index + 1][k] - stops[index][k]));
    };
    return QColor(mix(0), mix(1), mix(2));
}

}  // namespace

std::string DrawPanels(const Frame& frame, const std::vector<Panel>& panels) {
    return Render(frame, [&](QPainter& painter) {
        Header(painter, frame);
        const double right = frame.Width - Right;
        Scale x{frame.LowHz, frame.HighHz, Left, right, frame.LogFrequency};
        const double height =
            (frame.Height - Top - Bottom - Gap * (static_cast<double>(panels.size()) - 1)) /
            panels.size();
        std::vector<std::string> names;
        for (std::size_t p = 0; p < panels.size(); ++p) {
            double top = Top + p * (height + Gap);
            DrawPanel(painter, frame, panels[p], x, top, top + height, true);
            for (const auto& curve : panels[p].Curves) {
                if (std::find(names.begin(), names.end(), curve.Name) == names.end())
                    names.push_back(curve.Name);
            }
            if (!panels[p].Bars.empty() && names.empty()) {
                for (std::size_t c = 0; c < panels[p].Bars.size(); ++c)
                    names.push_back("channel " + std::to_string(c + 1));
            }
        }
        Legend(painter, frame, names, Top);
        painter.setFont(FontOf(13));
        painter.drawText(QRectF(Left, frame.Height - 28, right - Left, 20), Qt::AlignHCenter,
                         QStringLiteral("frequency (Hz)"));
    });
}

std::string DrawSpectrogram(const Frame& frame, const std::vector<Heat>& channels, int columns,
                            int rows, const std::vector<double>& timeS,
                            const std::vector<double>& rowEdgeHz, double low, double high,
                            const std::string& unit) {
    return Render(frame, [&](QPainter& painter) {
        Header(painter, frame);
        const double right = frame.Width - Right;
        const double height =
            (frame.Height - Top - Bottom - Gap * (static_cast<double>(channels.size()) - 1)) /
            channels.size();
        for (std::size_t c = 0; c < channels.size(); ++c) {
            double top = Top + c * (height + Gap);
            QImage image(columns, rows, QImage::Format_RGB32);
            for (int column = 0; column < columns; ++column) {
                for (int row = 0; row < rows; ++row) {
                    double level =
                        (*channels[c].Levels)[static_cast<std::size_t>(column) * rows + row];
                    double at = std::isfinite(level) ? (level - low) / (high - low) : 0;
                    image.setPixelColor(column, rows - 1 - row, Heatmap(at));
                }
            }
            QRectF area(Left, top, right - Left, height);
            painter.drawImage(area, image);
            painter.setPen(Qt::black);
            painter.drawRect(area);
            painter.setFont(FontOf(12));
            Scale y{rowEdgeHz.front(), rowEdgeHz.back(), top + height, top, frame.LogFrequency};
            auto ticks = frame.LogFrequency ? LogTicks(rowEdgeHz.front(), rowEdgeHz.back())
                                            : LinearTicks(rowEdgeHz.front(), rowEdgeHz.back(), 6);
            for (double tick : ticks) {
                painter.drawText(QRectF(Left - 84, y(tick) - 10, 78, 20),
                                 Qt::AlignRight | Qt::AlignVCenter, Hz(tick));
            }
            painter.setPen(Qt::white);
            painter.drawText(QRectF(Left + 8, top + 4, 200, 18), Qt::AlignLeft,
                             QString::fromStdString(channels[c].Name));
            painter.setPen(Qt::black);
            double first = timeS.front(), last = timeS.back();
            if (last > first) {
                Scale t{first, last, Left, right, false};
                for (double tick : LinearTicks(first, last, 10)) {
                    painter.drawText(QRectF(t(tick) - 40, top + height + 4, 80, 18),
                                     Qt::AlignHCenter, QString::number(tick, 'g', 6));
                }
            }
        }
        // The colour bar, with its scale, right of the images.
        QRectF bar(right + 20, Top + 40, 24, frame.Height - Top - Bottom - 80);
        for (int i = 0; i < static_cast<int>(bar.height()); ++i) {
            painter.fillRect(QRectF(bar.left(), bar.bottom() - i - 1, bar.width(), 1),
                             Heatmap(i / bar.height()));
        }
        painter.setPen(Qt::black);
        painter.drawRect(bar);
        Scale y{low, high, bar.bottom(), bar.top(), false};
        for (double tick : LinearTicks(low, high, 8)) {
            painter.drawText(QRectF(bar.right() + 4, y(tick) - 9, 80, 18),
                             Qt::AlignLeft | Qt::AlignVCenter, QString::number(tick, 'g', 5));
        }
        painter.drawText(QRectF(bar.left() - 10, bar.bottom() + 6, 150, 18), Qt::AlignLeft,
                         QString::fromStdString(unit));
        painter.setFont(FontOf(13));
        painter.drawText(QRectF(Left, frame.Height - 28, right - Left, 20), Qt::AlignHCenter,
                         QStringLiteral("time (s)"));
    });
}

}  // namespace measure
