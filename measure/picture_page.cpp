#include "measure/picture_page.h"

#include <algorithm>
#include <numeric>

#include <QFontMetricsF>

#include "render/paint_kit.h"

namespace measure {

namespace {

// The size the report pictures' proportions were chosen at, which these follow.
constexpr double DesignWidth = 1600;
constexpr double DesignHeight = 1000;

}  // namespace

Page LayOutPage(int width, int height, int headingLines, const std::vector<double>& shares,
                std::vector<render::LegendEntry>& legend, double rightFonts) {
    Page page;
    page.Width = width;
    page.Height = height;
    const double scale = std::min(width / DesignWidth, height / DesignHeight);
    page.Font = std::max(11.0, 17 * scale);
    page.TitleFont = std::max(13.0, 22 * scale);
    page.LineWidth = std::max(1.0, 1.4 * scale);
    const double font = page.Font;
    const double left = 7.6 * font;
    const double right = std::max(width - rightFonts * font, left + 1);
    const double headingHeight = 1.6 * page.TitleFont + 1.35 * font * (headingLines - 1);
    page.Heading = QRectF(left, 0.6 * page.TitleFont, right - left, headingHeight);
    const double top = page.Heading.bottom() + 0.8 * font;

    const double gap = 2.4 * font;
    const auto panels = static_cast<int>(shares.size());
    const double room = height - 0.4 * font - top - (panels - 1) * gap - 3.2 * font - 0.4 * height;
    const render::LegendGrid grid = render::FitLegend(legend, right - left, font, room);
    const double legendHeight =
        legend.empty() ? 0 : render::LegendRow(font) * grid.Rows + 0.6 * font;
    page.Legend = QRectF(left, height - 0.4 * font - legendHeight, right - left, legendHeight);

    const double bottom = page.Legend.top() - 3.2 * font;
    const double total = std::accumulate(shares.begin(), shares.end(), 0.0);
    const double usable = std::max(bottom - top - (panels - 1) * gap, 3.0 * panels);
    double next = top;
    for (double share : shares) {
        const double panelHeight = std::max(usable * share / (total > 0 ? total : 1), 1.0);
        page.Panels.emplace_back(left, next, right - left, panelHeight);
        next += panelHeight + gap;
    }
    return page;
}

void DrawPage(QPainter& painter, const Page& page, const QStringList& heading,
              const std::vector<render::LegendEntry>& legend) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The background as a polygon too, which an SVG keeps apart from the curves' paths.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(0, 0, page.Width, page.Height));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QColor::fromRgba(render::TextColour));
    const QRectF& box = page.Heading;
    double y = box.top();
    for (qsizetype k = 0; k < heading.size(); ++k) {
        const bool first = k == 0;
        painter.setFont(render::FontOf(first ? page.TitleFont : page.Font, first));
        const double row = first ? 1.6 * page.TitleFont : 1.35 * page.Font;
        const QFontMetricsF metrics(painter.font());
        painter.drawText(QRectF(box.left(), y, box.width(), row), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(heading[k], Qt::ElideRight, box.width()));
        y += row;
    }
    painter.setFont(render::FontOf(page.Font));
    render::DrawLegend(painter, page.Legend, page.Font, page.LineWidth, legend);
}

void FramePanel(QPainter& painter, const QRectF& area) {
    painter.setPen(render::PenOf(render::TextColour, 1));
    render::Frame(painter, area);
}

}  // namespace measure
