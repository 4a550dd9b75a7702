#include "view/screen_legend.h"

#include "render/paint_kit.h"

namespace view {

namespace {

QString NameOf(const Layer& layer) { return QString::fromStdString(layer.Name); }

}  // namespace

QRgb DifferenceColour(DifferenceKind kind, std::size_t index, int k) {
    if (kind == DifferenceKind::Channels) return render::TextColour;
    const render::Style style = render::StyleOf(index);
    return k == 0 ? style.First : style.Second;
}

std::vector<render::LegendEntry> ScreenLegend(const std::vector<const Layer*>& layers,
                                              const LegendDifference& difference) {
    std::vector<render::LegendEntry> entries;
    for (std::size_t index = 0; index < layers.size(); ++index) {
        const Layer* layer = layers[index];
        if (layer == nullptr || !layer->Visible) continue;
        const render::Style style = render::StyleOf(index);
        entries.push_back({render::LegendEntry::Swatch::Line, style.First, style.Dash,
                           NameOf(*layer) + QStringLiteral(": channel 1")});
        entries.push_back({render::LegendEntry::Swatch::Line, style.Second, style.Dash,
                           NameOf(*layer) + QStringLiteral(": channel 2")});
    }
    const auto named = [&](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < layers.size() &&
               layers[static_cast<std::size_t>(index)] != nullptr;
    };
    if (difference.Kind == DifferenceKind::Channels && named(difference.B)) {
        entries.push_back({render::LegendEntry::Swatch::Line,
                           DifferenceColour(difference.Kind, 0, 0), Qt::SolidLine,
                           QStringLiteral("channel 2 minus channel 1")});
    } else if (difference.Kind == DifferenceKind::Layers && named(difference.B) &&
               named(difference.A)) {
        // The difference's panel names both layers; the entries stay short enough for two
        // columns.
        const auto b = static_cast<std::size_t>(difference.B);
        for (int k = 0; k < 2; ++k) {
            entries.push_back({render::LegendEntry::Swatch::Line,
                               DifferenceColour(difference.Kind, b, k), Qt::SolidLine,
                               QStringLiteral("difference of channel %1").arg(k + 1)});
        }
    }
    return entries;
}

}  // namespace view
