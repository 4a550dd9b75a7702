#include "view/view_export.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "analysis/number_format.h"
#include "render/picture_file.h"
#include "report/levels.h"
#include "report/walk_lines.h"
#include "view/readout.h"

namespace view {

namespace {

/// The range of data-log lines of layer inside span.
std::pair<std::size_t, std::size_t> VisibleLines(const Layer& layer, const FrequencySpan& span) {
    const double width = layer.BinWidth();
    if (!(width > 0)) return {0, 0};
    const auto first = static_cast<int64_t>(std::ceil(span.Low() / width));
    const auto last = static_cast<int64_t>(std::floor(span.High() / width));
    return {layer.FirstLineFrom(first), layer.FirstLineFrom(last + 1)};
}

/// Fills the picture options' range when the renderer takes one.
template <class Options>
void SetFrequencyRange(Options& options, const FrequencySpan& span) {
    if constexpr (requires { options.FrequencyMin = span.Low(); }) {
        options.FrequencyMin = span.Low();
        options.FrequencyMax = span.High();
    }
}

/// The summary of layer with the data-log lines inside span, as the renderer takes a report.
report::Report VisibleReport(const Layer& layer, const FrequencySpan& span) {
    report::Report report = layer.Summary();
    const auto [begin, end] = VisibleLines(layer, span);
    report.DataLog.reserve(end - begin);
    for (std::size_t line = begin; line < end; ++line) {
        // The renderer draws no phase difference where the layer has none either.
        const float difference = layer.PhaseDifference(line);
        report.DataLog.push_back({static_cast<int32_t>(layer.BinOfLine(line)),
                                  layer.Amplitude(1, line), layer.Amplitude(2, line),
                                  std::isnan(difference) ? 0 : difference});
    }
    return report;
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

void ExportPicture(const std::string& path, const std::vector<const Layer*>& layers,
                   const FrequencySpan& span, int width, int height) {
    const std::optional<render::PictureFormat> format = render::FormatOf(path);
    if (!format) throw std::runtime_error("the picture's name must end in .png or .svg");
    std::vector<render::LabelledReport> reports;
    reports.reserve(layers.size());
    for (const Layer* layer : layers) reports.push_back({layer->Name, VisibleReport(*layer, span)});
    render::PlotOptions options;
    options.Width = width;
    options.Height = height;
    options.LogFrequency = span.Logarithmic();
    SetFrequencyRange(options, span);
    render::PictureFile file(path);
    file.Commit(reports, options, *format);
}

void ExportCsv(const std::string& path, const std::vector<const Layer*>& layers,
               const FrequencySpan& span) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) throw std::runtime_error(std::strerror(errno));
    std::fputs("layer,bin,frequency_hz,a1,a2,level1_dbfs,level2_dbfs,fi1,fi2,dfi\n", out);
    for (const Layer* layer : layers) {
        const auto [begin, end] = VisibleLines(*layer, span);
        const std::string name = CsvField(layer->Name);
        for (std::size_t line = begin; line < end; ++line) {
            const int64_t bin = layer->BinOfLine(line);
            const std::optional<std::string> text = layer->PrintedLine(bin);
            const std::optional<report::PrintedBin> p =
                text ? report::SplitDataLogLine(*text) : std::nullopt;
            if (!p) continue;
            // Printed numbers keep their text; a comma separator of the window's text becomes
            // the point of a C-locale number.
            auto c = [](std::string s) {
                for (char& ch : s) {
                    if (ch == ',') ch = '.';
                }
                return s;
            };
            const std::string level1 =
                LevelText(report::LevelDbfs(PrintedValue(p->Amplitude1), layer->Gain()));
            const std::string level2 =
                LevelText(report::LevelDbfs(PrintedValue(p->Amplitude2), layer->Gain()));
            char wrapped[FixedCapacity(0, 1)];
            const std::string difference(
                wrapped, WriteFixed(wrapped, report::WrapDegrees(PrintedValue(p->PhaseDifference)),
                                    0, 5, RealFormat{.MinusOnZero = false}));
            std::fprintf(out, "%s,%s,%s,%s,%s,%s,%s,%s,%s,%s\n", name.c_str(), p->Bin.c_str(),
                         c(p->Frequency).c_str(), c(p->Amplitude1).c_str(),
                         c(p->Amplitude2).c_str(), level1.c_str(), level2.c_str(),
                         c(p->Phase1).c_str(), c(p->Phase2).c_str(), difference.c_str());
        }
    }
    const bool failed = std::ferror(out) != 0;
    if (std::fclose(out) != 0 || failed) throw std::runtime_error(std::strerror(errno));
}

}  // namespace view
