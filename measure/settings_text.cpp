#include "measure/settings_text.h"

#include "measure/number_text.h"
#include "measurement/levels.h"

namespace measure {
namespace {

std::string WindowText(const report::PeriodicWindow& window) {
    std::string text(report::PeriodicWindowName(window.Kind));
    if (window.Kind == report::PeriodicWindowKind::Kaiser) {
        text += " beta ";
        AppendCsvNumber(text, window.Beta);
    }
    return text;
}

void Field(std::string& text, const char* name, double value) {
    text += ", \"";
    text += name;
    text += "\": ";
    AppendJsonNumber(text, value);
}

void Field(std::string& text, const char* name, const std::string& value) {
    text += ", \"";
    text += name;
    text += "\": ";
    AppendJsonString(text, value);
}

}  // namespace

SettingsText BandSettingsText(const std::string& file, const measurement::WelchFacts& facts,
                              bool calibrated, double bandLow, double bandHigh,
                              measurement::Weighting weighting) {
    return {file,
            &facts,
            "density",
            measurement::LevelUnit(calibrated, false),
            bandLow,
            bandHigh,
            std::string(measurement::WeightingName(weighting))};
}

void AppendSettingsJson(std::string& text, const SettingsText& settings) {
    const auto& facts = *settings.Facts;
    const auto& recording = facts.Recording;
    text += "\"settings\": {\"file\": ";
    AppendJsonString(text, settings.File);
    Field(text, "rate", recording.Rate);
    Field(text, "channels", recording.Channels);
    Field(text, "frames", static_cast<double>(recording.Frames));
    Field(text, "start_frame", static_cast<double>(recording.FirstFrame));
    Field(text, "start_s", static_cast<double>(recording.FirstFrame) / recording.Rate);
    Field(text, "segment", facts.Segment);
    Field(text, "overlap", facts.Overlap);
    Field(text, "window", std::string(report::PeriodicWindowName(facts.Window.Kind)));
    if (facts.Window.Kind == report::PeriodicWindowKind::Kaiser) {
        Field(text, "beta", facts.Window.Beta);
    }
    Field(text, "coherent_gain", facts.CoherentGain);
    Field(text, "noise_bandwidth_bins", facts.NoiseBandwidthBins);
    Field(text, "segments", static_cast<double>(facts.Segments));
    Field(text, "averaging", measurement::AveragingName(facts.Average));
    if (!settings.Scale.empty()) Field(text, "scale", settings.Scale);
    Field(text, "level_unit", settings.LevelUnit);
    if (settings.BandHigh > 0) {
        text += ", \"band\": [";
        AppendJsonNumber(text, settings.BandLow);
        text += ", ";
        AppendJsonNumber(text, settings.BandHigh);
        text += "]";
    }
    if (!settings.Weighting.empty()) Field(text, "weighting", settings.Weighting);
    text += "}";
}

void AppendSettingsLines(std::string& text, const SettingsText& settings) {
    const auto& facts = *settings.Facts;
    const auto& recording = facts.Recording;
    text += "# " + settings.File + "\n# " + std::to_string(recording.Rate) + " Hz, " +
            std::to_string(recording.Channels) +
            (recording.Channels == 1 ? " channel" : " channels") + ", frames " +
            std::to_string(recording.FirstFrame) + " .. " +
            std::to_string(recording.FirstFrame + recording.Frames) + " (";
    AppendFixed(text, static_cast<double>(recording.Frames) / recording.Rate, 3, 0);
    text += " s)\n# segment " + std::to_string(facts.Segment) + ", overlap " +
            std::to_string(facts.Overlap) + ", " + WindowText(facts.Window) + ", " +
            std::to_string(facts.Segments) + " segments, " +
            measurement::AveragingName(facts.Average) + ", bin ";
    AppendFixed(text, facts.BinWidth, 4, 0);
    text += " Hz";
    if (!settings.Scale.empty()) text += ", " + settings.Scale;
    text += ", levels in " + settings.LevelUnit;
    if (settings.BandHigh > 0) {
        text += ", band ";
        AppendFixed(text, settings.BandLow, 1, 0);
        text += " .. ";
        AppendFixed(text, settings.BandHigh, 1, 0);
        text += " Hz";
    }
    if (!settings.Weighting.empty()) text += ", " + settings.Weighting + "-weighted";
    text += "\n";
}

}  // namespace measure
