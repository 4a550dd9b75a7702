#include "render/picture.h"

#include "render/drawing_guard.h"
#include "render/facts.h"
#include "render/legend.h"
#include "render/paint_kit.h"
#include "render/panels.h"
#include "render/title.h"

namespace render {

namespace {

void Draw(QPainter& painter, const std::vector<Facts>& facts, const PlotOptions& options) {
    PrepareToDraw();
    std::vector<LegendEntry> entries;
    const PictureLayout layout = LayOut(facts, options, &entries);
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
    DrawLegend(painter, layout.Legend, layout.FontPixels, layout.LineWidth, entries);
}

}  // namespace

void DrawReports(QPainter& painter, const std::vector<LabelledReport>& reports,
                 const PlotOptions& options) {
    Draw(painter, FactsOf(reports), options);
}

void DrawReport(QPainter& painter, const report::Report& report, const PlotOptions& options) {
    Draw(painter, {FactsOf(report, options.Name)}, options);
}

}  // namespace render
