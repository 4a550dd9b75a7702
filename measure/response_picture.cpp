// The picture of response: magnitude in dB, phase in degrees and the coherence in panels of
// their own on one frequency axis, the delay between the channels in the heading.
#include <cstdio>
#include <limits>
#include <memory>

#include "measure/average_command.h"
#include "render/curve_path.h"
#include "measure/commands.h"
#include "measure/measure_pictures.h"
#include "measure/picture_axes.h"
#include "measure/picture_page.h"
#include "measurement/response.h"
#include "render/drawing_guard.h"
#include "render/layout.h"
#include "render/paint_kit.h"

namespace measure {

namespace {

struct ResponseData {
    measurement::ResponseResult Result;
    QStringList Heading;
    double MinCoherence = 0.5;
    bool H2 = false;
    bool LogFrequency = false;
};

/// A panel's curve: what it shows and on which axis.
struct Trace {
    const std::vector<double>* Values;
    render::Axis Axis;
    std::vector<render::Tick> Ticks;
    QString Title;
    QRgb Colour;
    /// A step between neighbours that breaks the curve.
    double Jump = std::numeric_limits<double>::infinity();
};

std::vector<render::Tick> StepTicks(const render::Axis& axis, double low, double high,
                                    double step) {
    std::vector<render::Tick> ticks;
    for (double v = low; v <= high + step / 2; v += step) {
        ticks.push_back({v, axis.ToPixel(v), render::TickLabel(v, step)});
    }
    return ticks;
}

std::vector<render::LegendEntry> LegendOf(const ResponseData& data) {
    const QString h = data.H2 ? QStringLiteral("H2") : QStringLiteral("H1");
    return {
        {render::LegendEntry::Swatch::Line, render::Channel1Colour, Qt::SolidLine,
         QStringLiteral("|%1| / dB, 20 log10 of the magnitude").arg(h)},
        {render::LegendEntry::Swatch::Line, render::PhaseColour, Qt::SolidLine,
         QStringLiteral("phase of %1 / degrees, wrapped to (-180, 180]").arg(h)},
        {render::LegendEntry::Swatch::Line, render::Channel2Colour, Qt::SolidLine,
         QStringLiteral("coherence; below %1 the response is not to be trusted")
             .arg(render::NumberText("%g", data.MinCoherence))},
        {render::LegendEntry::Swatch::None, render::TextColour, Qt::SolidLine,
         QStringLiteral("Undefined values (channel 1 silent) leave gaps.")},
    };
}

void Paint(QPainter& painter, const ResponseData& data, int width, int height) {
    render::PrepareToDraw();
    std::vector<render::LegendEntry> legend = LegendOf(data);
    const Page page =
        LayOutPage(width, height, static_cast<int>(data.Heading.size()), {0.45, 0.3, 0.25}, legend);
    DrawPage(painter, page, data.Heading, legend);
    const auto& result = data.Result;
    const QRectF& magnitudeArea = page.Panels[0];
    const QRectF& phaseArea = page.Panels[1];
    const QRectF& coherenceArea = page.Panels[2];
    const render::Axis magnitude = LevelAxisOf({&result.MagnitudeDb}, magnitudeArea);
    const render::Axis phase(render::AxisScale::Linear, -180, 180, phaseArea.bottom(),
                             phaseArea.top());
    const render::Axis coherence(render::AxisScale::Linear, 0, 1, coherenceArea.bottom(),
                                 coherenceArea.top());
    const Trace traces[3] = {
        {&result.MagnitudeDb, magnitude, magnitude.Ticks(render::LevelSteps),
         QStringLiteral("magnitude / dB"), render::Channel1Colour},
        {&result.PhaseDeg, phase, StepTicks(phase, -180, 180, 90),
         QStringLiteral("phase / degrees"), render::PhaseColour, 180},
        {&result.Coherence, coherence, StepTicks(coherence, 0, 1, 0.2), QStringLiteral("coherence"),
         render::Channel2Colour},
    };
    for (std::size_t p = 0; p < 3; ++p) {
        const QRectF& area = page.Panels[p];
        const Trace& trace = traces[p];
        const render::Axis frequency =
            FrequencyAxisOf(result.Facts, data.LogFrequency, area.left(), area.right());
        render::FrequencyTicks(painter, frequency, area, page.Font, render::FrequencySteps, p == 2);
        render::ValueTicks(painter, area, trace.Ticks, page.Font);
        render::SideTitle(painter, area, trace.Title, page.Font);
        painter.save();
        painter.setClipRect(area);
        render::StrokeCurve(painter,
                            render::CurvePath(result.Frequency, *trace.Values, frequency,
                                              trace.Axis, area, trace.Jump),
                            trace.Colour, page.LineWidth);
        painter.restore();
        FramePanel(painter, area);
    }
}

QString DelayText(const measurement::ResponseResult& result) {
    char text[160];
    std::snprintf(text, sizeof text, "delay %.3f samples (%.4f ms)%s", result.DelaySamples,
                  result.DelayMs, result.Inverted ? ", inverted" : "");
    QString delay = QString::fromLatin1(text);
    if (result.Shift != 0) {
        delay += QStringLiteral(", aligned by %1 samples").arg(result.Shift);
    }
    return delay;
}

}  // namespace

bool ResponsePicture(const CommandLine& line, const measurement::WelchSettings& settings,
                     Drawing& drawing, measurement::Failure& failure) {
    auto data = std::make_shared<ResponseData>();
    if (!measurement::MeasureResponse(settings, ResponseSettingsOf(line), data->Result, failure)) {
        return false;
    }
    const char* estimator = line.H2 ? "H2" : "H1";
    SettingsText about{settings.Path, &data->Result.Facts, estimator, "dB"};
    const int output = line.Reference == 1 ? 2 : 1;
    data->Heading =
        HeadingOf(std::string("response ") + estimator + " of channel " + std::to_string(output) +
                      " to channel " + std::to_string(line.Reference),
                  about);
    data->Heading.front() += QStringLiteral("    ") + DelayText(data->Result);
    data->MinCoherence = line.MinCoherence;
    data->H2 = line.H2;
    data->LogFrequency = line.LogFrequency;
    drawing = DrawingOf<ResponseData>(line, settings.Path, "The response of channel 2 to channel 1",
                                      data, Paint);
    return true;
}

}  // namespace measure
