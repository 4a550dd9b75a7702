#include "view/layer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "plot/picture.h"
#include "view/levels.h"

namespace view {

namespace {

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string SettingsOf(const plot::Report& report) {
    std::string text = "N=" + std::to_string(report.Totals.FFTsize);
    if (!report.Totals.Window.empty()) text += ", " + report.Totals.Window;
    if (report.Samplerate > 0) {
        const double rate = report.Samplerate;
        text += ", " +
                (rate == std::round(rate) ? std::to_string(static_cast<int64_t>(rate))
                                          : std::to_string(rate)) +
                " Hz";
    }
    return text;
}

}  // namespace

std::optional<PrintedBin> SplitDataLogLine(const std::string& line) {
    static constexpr std::string_view Keys[] = {": F=", " A1=", " A2=", " Fi1=", " Fi2=", " dFi="};
    std::size_t places[std::size(Keys)];
    std::size_t from = 0;
    for (std::size_t k = 0; k < std::size(Keys); ++k) {
        places[k] = line.find(Keys[k], from);
        if (places[k] == std::string::npos) return std::nullopt;
        from = places[k] + Keys[k].size();
    }
    auto field = [&](std::size_t k) {
        const std::size_t begin = places[k] + Keys[k].size();
        const std::size_t end = k + 1 < std::size(Keys) ? places[k + 1] : line.size();
        return Trimmed(std::string_view(line).substr(begin, end - begin));
    };
    return PrintedBin{Trimmed(std::string_view(line).substr(0, places[0])),
                      field(0),
                      field(1),
                      field(2),
                      field(3),
                      field(4),
                      field(5)};
}

double PrintedValue(const std::string& text) {
    std::string c = text;
    std::replace(c.begin(), c.end(), ',', '.');
    double value = std::nan("");
    const auto [end, error] = std::from_chars(c.data(), c.data() + c.size(), value);
    return error == std::errc() && end == c.data() + c.size() ? value : std::nan("");
}

Layer::Layer(std::string name, std::string path, plot::Report report, std::unique_ptr<BinText> text)
    : Name(std::move(name)),
      Path(std::move(path)),
      summary_(std::move(report)),
      text_(std::move(text)) {
    Settings = SettingsOf(summary_);
    gain_ = WindowGain(summary_.Totals.Window, summary_.Totals.FFTsize);
    std::vector<plot::DataLogLine> lines = std::move(summary_.DataLog);
    summary_.DataLog = {};
    bins_.reserve(lines.size());
    amplitude1_.reserve(lines.size());
    amplitude2_.reserve(lines.size());
    phaseDifference_.reserve(lines.size());
    const double strongest = std::max(summary_.Totals.Amax1, summary_.Totals.Amax2);
    const double phaseFloor = strongest * std::pow(10.0, -PhaseLevel / 20);
    for (const plot::DataLogLine& line : lines) {
        const auto wrapped = static_cast<float>(plot::WrapDegrees(line.PhaseDifference));
        if (line.Amplitude1 >= phaseFloor && line.Amplitude2 >= phaseFloor) {
            phaseLines_.push_back(static_cast<uint32_t>(bins_.size()));
            phaseValues_.push_back(wrapped);
        }
        bins_.push_back(line.Bin);
        amplitude1_.push_back(line.Amplitude1);
        amplitude2_.push_back(line.Amplitude2);
        phaseDifference_.push_back(wrapped);
    }
    lines = {};
    pyramid1_ = MinMaxPyramid(amplitude1_);
    pyramid2_ = MinMaxPyramid(amplitude2_);
    phasePyramid_ = MinMaxPyramid(phaseValues_);
}

int64_t Layer::NearestBin(double frequency) const {
    const double width = BinWidth();
    const int64_t last = std::max<int64_t>(1, LastBin());
    if (!(width > 0) || !std::isfinite(frequency)) return 1;
    const double bin = std::round(frequency / width);
    return static_cast<int64_t>(std::clamp(bin, 1.0, static_cast<double>(last)));
}

std::size_t Layer::FirstLineFrom(int64_t bin) const {
    return static_cast<std::size_t>(std::lower_bound(bins_.begin(), bins_.end(), bin) -
                                    bins_.begin());
}

int64_t Layer::LineOf(int64_t bin) const {
    const std::size_t line = FirstLineFrom(bin);
    return line < bins_.size() && bins_[line] == bin ? static_cast<int64_t>(line) : -1;
}

ValueRange Layer::Amplitudes(int channel, std::size_t begin, std::size_t end) const {
    return (channel == 1 ? pyramid1_ : pyramid2_).Range(begin, end);
}

ValueRange Layer::PhaseDifferences(std::size_t begin, std::size_t end) const {
    return phasePyramid_.Range(begin, end);
}

std::optional<std::string> Layer::PrintedLine(int64_t bin) const {
    if (text_ == nullptr || bin < 1 || bin > LastBin()) return std::nullopt;
    return text_->Line(bin, LineOf(bin));
}

std::size_t Layer::Bytes() const {
    return bins_.capacity() * sizeof(int32_t) +
           (amplitude1_.capacity() + amplitude2_.capacity() + phaseDifference_.capacity() +
            phaseValues_.capacity()) *
               sizeof(float) +
           phaseLines_.capacity() * sizeof(uint32_t) + pyramid1_.Bytes() + pyramid2_.Bytes() +
           phasePyramid_.Bytes();
}

}  // namespace view
