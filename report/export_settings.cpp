#include "report/export_settings.h"

#include <charconv>
#include <cmath>

namespace report {

namespace {

/// A whole number at the start of text, as FILE INFO prints its counts.
std::optional<int64_t> LeadingCount(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() || value < 0) return std::nullopt;
    return value;
}

void AppendNumber(std::string& text, double value, int decimals) {
    // Room for the 309 digits of the largest double, as a report's recovered rate may be.
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error == std::errc()) text.append(buffer, end);
}

bool RateKnown(const ExportSettings& settings) {
    return std::isfinite(settings.Rate) && settings.Rate > 0;
}

void AppendSeconds(std::string& text, int64_t frames, double rate) {
    AppendNumber(text, static_cast<double>(frames) / rate, 3);
}

}  // namespace

std::optional<std::string_view> FileInfoValue(std::string_view headerText, std::string_view key) {
    for (std::size_t start = 0; start < headerText.size();) {
        std::size_t end = headerText.find('\n', start);
        if (end == std::string_view::npos) end = headerText.size();
        const std::string_view line = headerText.substr(start, end - start);
        if (line.starts_with(key)) return line.substr(key.size());
        start = end + 1;
    }
    return std::nullopt;
}

ExportSettings ExportSettingsOf(const Report& report) {
    ExportSettings settings;
    const std::string_view info = report.HeaderText;
    if (const auto file = FileInfoValue(info, "File: ")) settings.File = *file;
    settings.Rate = report.Samplerate;
    if (const auto rate = FileInfoValue(info, "Sample rate: ")) {
        if (const auto hz = LeadingCount(*rate); hz && *hz > 0) {
            settings.Rate = static_cast<double>(*hz);
        }
    }
    settings.Size = report.Totals.FFTsize;
    settings.Window = report.Totals.Window;
    settings.StartFrame = report.StartFrame;
    if (const auto frames = FileInfoValue(info, "Frames: "))
        settings.FileFrames = LeadingCount(*frames);
    return settings;
}

std::string AnalysedSpanText(const ExportSettings& settings) {
    if (settings.Size <= 0) return {};
    std::string text = std::to_string(settings.Size);
    if (settings.FileFrames) text += " of " + std::to_string(*settings.FileFrames);
    text += " frames";
    if (!RateKnown(settings)) return text;
    text += " (";
    AppendSeconds(text, settings.StartFrame, settings.Rate);
    text += '-';
    AppendSeconds(text, settings.StartFrame + settings.Size, settings.Rate);
    text += " s";
    if (settings.FileFrames) {
        text += " of ";
        AppendSeconds(text, *settings.FileFrames, settings.Rate);
        text += " s";
    }
    text += ')';
    return text;
}

void AppendSettingsComments(std::string& text, const ExportSettings& settings) {
    const auto line = [&text](const char* name, const std::string& value) {
        text += "# ";
        text += name;
        text += ": ";
        // A line break in a value would end the comment and start a row.
        for (const char c : value) text += c == '\n' || c == '\r' ? ' ' : c;
        text += '\n';
    };
    const std::string unknown = "unknown";
    line("file", settings.File.empty() ? unknown : settings.File);
    std::string rate = unknown;
    if (RateKnown(settings)) {
        rate.clear();
        AppendNumber(rate, settings.Rate, settings.Rate == std::round(settings.Rate) ? 0 : 3);
        rate += " Hz";
    }
    line("rate", rate);
    line("size", settings.Size > 0 ? std::to_string(settings.Size) : unknown);
    line("window", settings.Window.empty() ? unknown : settings.Window);
    std::string start = "frame " + std::to_string(settings.StartFrame);
    if (RateKnown(settings)) {
        start += " (";
        AppendSeconds(start, settings.StartFrame, settings.Rate);
        start += " s)";
    }
    line("start", start);
    const std::string span = AnalysedSpanText(settings);
    line("frames", span.empty() ? unknown : span);
}

}  // namespace report
