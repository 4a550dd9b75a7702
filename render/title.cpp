#include "render/title.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>

#include "render/paint_kit.h"
#include "report/export_settings.h"

namespace render {

namespace {

// Reports named in the title at most; the legend names them all.
constexpr std::size_t TitledReports = 4;

QString RateText(double samplerate) {
    if (!(samplerate > 0) || !std::isfinite(samplerate))
        return QStringLiteral("sample rate unknown");
    const bool whole = samplerate == std::round(samplerate);
    return QStringLiteral("sample rate %1 Hz").arg(NumberText(whole ? "%.0f" : "%.3f", samplerate));
}

QString SummaryText(const report::Summary& totals) {
    QString summary = QStringLiteral("CONST1 %1    CONST2 %2    SUM1 %3    SUM2 %4    PW %5")
                          .arg(NumberText("%.6f", totals.Const1), NumberText("%.6f", totals.Const2),
                               NumberText("%.6f", totals.Sum1), NumberText("%.6f", totals.Sum2),
                               NumberText("%.6f", totals.PW));
    if (totals.FirstBinWarning) {
        summary += QStringLiteral("    Warning, possible error. Amax in first point.");
    }
    return summary;
}

}  // namespace

int TitleLines(std::size_t reports) {
    if (reports <= 1) return 1;
    return static_cast<int>(std::min(reports, TitledReports + 1));
}

void DrawTitle(QPainter& painter, const std::vector<Facts>& facts, const PictureLayout& layout) {
    const QRectF& box = layout.Title;
    painter.setPen(QColor::fromRgba(TextColour));
    auto heading = [](const Facts& f) {
        const report::Report& report = *f.Data;
        QString text =
            QStringLiteral("%1    FFT size %2    window %3    %4")
                .arg(QString::fromStdString(*f.Name))
                .arg(report.Totals.FFTsize)
                .arg(QString::fromStdString(report.Totals.Window), RateText(report.Samplerate));
        // Which part of the file the block took, where the report's FILE INFO tells.
        const report::ExportSettings settings = report::ExportSettingsOf(report);
        if (settings.FileFrames) {
            text +=
                QStringLiteral("    ") + QString::fromStdString(report::AnalysedSpanText(settings));
        }
        return text;
    };
    if (facts.size() == 1) {
        painter.setFont(FontOf(layout.TitlePixels, true));
        // A narrow picture cuts the heading's end, the frames analysed, rather than overflow.
        painter.drawText(QRectF(box.left(), box.top(), box.width(), 1.4 * layout.TitlePixels),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(painter.font())
                             .elidedText(heading(facts.front()), Qt::ElideRight, box.width()));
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

}  // namespace render
