#include "view/layer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

#include "base/page_advice.h"
#include "report/levels.h"
#include "view/level_percentile.h"

namespace view {

namespace {

/// The share of a spectrum's levels below the low end of its floor.
constexpr double FloorFraction = 0.01;

std::string SettingsOf(const report::Report& report) {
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

double PrintedValue(const std::string& text) {
    std::string c = text;
    std::replace(c.begin(), c.end(), ',', '.');
    double value = std::nan("");
    const auto [end, error] = std::from_chars(c.data(), c.data() + c.size(), value);
    return error == std::errc() && end == c.data() + c.size() ? value : std::nan("");
}

void BinColumns::Reserve(std::size_t lines) {
    Bins.reserve(lines);
    Amplitude1.reserve(lines);
    Amplitude2.reserve(lines);
    PhaseDifference.reserve(lines);
}

namespace {

/// Gives the whole pages of the first count elements of values back to the system. They are
/// read no more: the elements need no destruction, so the vector only frees its storage later.
template <class T>
void ReleaseFront(std::vector<T>& values, std::size_t count) {
    static_assert(std::is_trivially_destructible_v<T>);
    base::ReleasePages(values.data(), count * sizeof(T));
}

/// The columns of a parsed data log, whose memory is given back as it is taken: the parsed
/// lines are three times the size of the columns.
BinColumns ColumnsOf(std::vector<report::DataLogLine> lines) {
    constexpr std::size_t Batch = std::size_t{1} << 16;
    BinColumns columns;
    columns.Reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const report::DataLogLine& line = lines[i];
        columns.Add(line.Bin, static_cast<float>(line.Amplitude1),
                    static_cast<float>(line.Amplitude2), static_cast<float>(line.PhaseDifference));
        if ((i + 1) % Batch == 0) ReleaseFront(lines, i + 1);
    }
    return columns;
}

}  // namespace

Layer::Layer(std::string name, std::string path, report::Report report,
             std::unique_ptr<BinText> text)
    : Layer(std::move(name), std::move(path), Split(std::move(report)), std::move(text)) {}

Layer::Layer(std::string name, std::string path, std::pair<report::Report, BinColumns> split,
             std::unique_ptr<BinText> text)
    : Layer(std::move(name), std::move(path), std::move(split.first), std::move(split.second),
            std::move(text)) {}

std::pair<report::Report, BinColumns> Layer::Split(report::Report report) {
    BinColumns columns = ColumnsOf(std::move(report.DataLog));
    report.DataLog = {};
    return {std::move(report), std::move(columns)};
}

Layer::Layer(std::string name, std::string path, report::Report summary, BinColumns bins,
             std::unique_ptr<BinText> text)
    : Name(std::move(name)),
      Path(std::move(path)),
      summary_(std::move(summary)),
      text_(std::move(text)),
      bins_(std::move(bins.Bins)),
      amplitude1_(std::move(bins.Amplitude1)),
      amplitude2_(std::move(bins.Amplitude2)),
      phaseDifference_(std::move(bins.PhaseDifference)) {
    summary_.DataLog = {};
    Settings = SettingsOf(summary_);
    gain_ = report::CoherentGain(summary_.Totals.Window, summary_.Totals.FFTsize);
    floorLevel_ = LevelPercentile(amplitude1_, amplitude2_, gain_, FloorFraction);
    const double strongest = std::max(summary_.Totals.Amax1, summary_.Totals.Amax2);
    const double phaseFloor = strongest * std::pow(10.0, -PhaseLevel / 20);
    for (std::size_t line = 0; line < phaseDifference_.size(); ++line) {
        float& difference = phaseDifference_[line];
        difference = amplitude1_[line] >= phaseFloor && amplitude2_[line] >= phaseFloor
                         ? static_cast<float>(report::WrapDegrees(difference))
                         : std::numeric_limits<float>::quiet_NaN();
    }
    pyramid1_ = MinMaxPyramid(amplitude1_);
    pyramid2_ = MinMaxPyramid(amplitude2_);
    phasePyramid_ = MinMaxPyramid(phaseDifference_);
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
           (amplitude1_.capacity() + amplitude2_.capacity() + phaseDifference_.capacity()) *
               sizeof(float) +
           pyramid1_.Bytes() + pyramid2_.Bytes() + phasePyramid_.Bytes();
}

}  // namespace view
