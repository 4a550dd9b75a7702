#include "view/view_export.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "base/file_replacement.h"
#include "render/picture_file.h"
#include "report/csv_table.h"
#include "report/export_settings.h"
#include "report/walk_lines.h"
#include "view/program_name.h"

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

[[noreturn]] void ThrowErrno() { throw std::runtime_error(std::strerror(errno)); }

/// Throws when a layer's file changed since it was opened, whose lines would mix two texts.
void CheckSources(const std::vector<const Layer*>& layers) {
    for (const Layer* layer : layers) {
        if (layer->SourceChanged()) {
            throw std::runtime_error(
                layer->Path + " has changed since it was opened: open it again to export it");
        }
    }
}

/// The comment block of the CSV: each layer's name and then its settings.
std::string SettingsComments(const std::vector<const Layer*>& layers) {
    std::string comments;
    for (const Layer* layer : layers) {
        std::string name = layer->Name;
        // A line break in a name would end the comment and start a row.
        for (char& c : name) {
            if (c == '\n' || c == '\r') c = ' ';
        }
        comments += "# layer: " + name + "\n";
        report::AppendSettingsComments(comments, report::ExportSettingsOf(layer->Summary()));
    }
    return comments;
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
    render::PictureFile file(path, ViewProgram);
    file.Commit(reports, options, *format);
}

void ExportCsv(const std::string& path, const std::vector<const Layer*>& layers,
               const FrequencySpan& span) {
    CheckSources(layers);
    base::FileReplacement file;
    if (!file.Open(path, ViewProgram)) ThrowErrno();
    report::CsvTable table(true, SettingsComments(layers));
    std::string& text = table.Text();
    for (const Layer* layer : layers) {
        const auto [begin, end] = VisibleLines(*layer, span);
        const std::string name = report::CsvField(layer->Name);
        report::scan::DecimalSeparator separator;
        report::WalkFields fields;
        for (std::size_t line = begin; line < end; ++line) {
            // The printed line, read with the report's own grammar, gives the exact values.
            const std::optional<std::string> printed = layer->PrintedLine(layer->BinOfLine(line));
            if (!printed || !report::ReadWalkLine(*printed, separator, fields) ||
                !fields.IsDataLog) {
                continue;
            }
            table.Row(layer->Summary(), layer->Gain(), fields.Entry, name);
            if (text.size() >= report::ExportPieceBytes) {
                if (!file.Write(text)) ThrowErrno();
                text.clear();
            }
        }
    }
    // A change while the rows were read leaves the earlier file in place.
    CheckSources(layers);
    if (!file.Write(text) || !file.Commit()) ThrowErrno();
}

}  // namespace view
