#include "analysis/spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "analysis/number_format.h"

namespace {

std::string_view WindowName(WindowKind kind) {
    switch (kind) {
        case WindowKind::None:
            return "No";
        case WindowKind::Hamming:
            return "Hamming";
        case WindowKind::Hanning:
            return "Hanning";
        case WindowKind::Triangular:
            return "Triangular";
        case WindowKind::Welch:
            return "Welch";
        case WindowKind::Unknown:
            break;
    }
    return "Unknown (No windows function)";
}

struct ChannelTotals {
    double PeakMagnitude = 0;
    int32_t PeakBin = 0;
    double PeakFrequency = 0;
    double Total = 0;
    double RangeSum = 0;

    void UpdatePeak(double magnitude, int32_t bin, double frequency) {
        if (magnitude > PeakMagnitude) {
            PeakMagnitude = magnitude;
            PeakBin = bin;
            PeakFrequency = frequency;
        }
    }
};

// Builds each line in one buffer that keeps its size from line to line. Each number is written
// straight into room reserved for its longest text.
class ReportWriter {
  public:
    ReportWriter(ReportVariant variant, const LineSink& sink, std::string_view decimalSeparator)
        : file_(variant == ReportVariant::File), sink_(sink), line_(InitialLineRoom) {
        format_.SignificantDigits = file_ ? 17 : 18;
        format_.MinusOnZero = file_;
        format_.DecimalSeparator = file_ ? std::string_view(".") : decimalSeparator;
    }

    bool File() const { return file_; }

    // Text, Room and the number calls are forced inline: each line makes a dozen of them, and a
    // call each would cost more than the copy of a literal of known length.
    [[gnu::always_inline]] ReportWriter& Text(std::string_view text) {
        // An empty text may come with a null pointer, which memcpy must not be given.
        if (text.empty()) return *this;
        std::memcpy(Room(text.size()), text.data(), text.size());
        size_ += text.size();
        return *this;
    }
    [[gnu::always_inline]] ReportWriter& Integer(int64_t value, int width) {
        char* start = Room(IntegerCapacity(width));
        size_ += static_cast<std::size_t>(WriteInteger(start, value, width) - start);
        return *this;
    }
    [[gnu::always_inline]] ReportWriter& Real(double value, int width, int precision) {
        char* start = Room(FixedCapacity(width, format_.DecimalSeparator.size()));
        size_ +=
            static_cast<std::size_t>(WriteFixed(start, value, width, precision, format_) - start);
        return *this;
    }
    void End() {
        sink_(std::string_view(line_.data(), size_));
        size_ = 0;
    }
    void Empty() { sink_(std::string_view()); }

    double Degrees(double radians) const {
        return file_ ? radians * 57.29577951308232 : radians * 180 / std::numbers::pi;
    }

  private:
    // Enough for every line but a long header text, even with the room of a number's longest text.
    static constexpr std::size_t InitialLineRoom = 2048;

    [[gnu::always_inline]] char* Room(std::size_t bytes) {
        if (line_.size() - size_ < bytes) line_.resize(std::max(2 * line_.size(), size_ + bytes));
        return line_.data() + size_;
    }

    bool file_;
    const LineSink& sink_;
    RealFormat format_;
    std::vector<char> line_;
    std::size_t size_ = 0;
};

}  // namespace

void WriteSpectrumReport(const AnalysisSettings& settings, const SpectrumBlock& block,
                         ReportVariant variant, const LineSink& sink, std::string_view headerText,
                         std::string_view decimalSeparator) {
    ReportWriter out(variant, sink, decimalSeparator);
    const int32_t bins = block.BinCount;
    const int32_t fftSize = block.FFTsize;
    const double scale = AmplitudeScale(bins, variant);
    const double threshold = scale * 1e-6;
    const double binWidth = static_cast<double>(block.Samplerate) / fftSize;
    const double* channel1 = block.Channel1.get();
    const double* channel2 = block.Channel2.get();
    // Only a block with both buffers and at least one bin has anything to read.
    const bool readable = channel1 != nullptr && channel2 != nullptr && bins >= 1;

    // 0 when sums by ranges are off or the count leaves no whole range: no range lines then.
    int64_t rangeLength = 0;
    if (settings.SumRanges && settings.Ranges != 0) {
        const int64_t ranges = settings.Ranges < 0 ? -int64_t{settings.Ranges} : settings.Ranges;
        rangeLength = bins / ranges;
    }
    auto closesRange = [&](int32_t i) {
        return (out.File() ? i : int64_t{i} + 1) % rangeLength == 0;
    };
    // The walk steps from one closing bin to the next rather than divide at every bin; the
    // first is the lowest bin from 1 on that closesRange accepts (none without ranges).
    int64_t nextClose = 0;
    if (rangeLength > 0) {
        nextClose = out.File() ? rangeLength : rangeLength - 1;
        if (nextClose < 1) nextClose += rangeLength;
    }

    ChannelTotals one, two;
    double crossPower = 0;
    auto writeRange = [&](int32_t i, double frequency) {
        out.Integer(i, out.File() ? 5 : 6)
            .Text(": F=")
            .Real(frequency, 11, 4)
            .Text(" sum1=")
            .Real(one.RangeSum / bins * 100, 11, 6)
            .Text(" sum2=")
            .Real(two.RangeSum / bins * 100, 11, 6)
            .Text("  sum=")
            .Real((one.RangeSum + two.RangeSum) / bins * 100, 11, 6)
            .End();
    };

    const int32_t lastBin = readable ? bins - 1 : 0;
    for (int32_t i = 1; i <= lastBin; ++i) {
        const double frequency = binWidth * i;
        const double a1 = channel1[i];
        const double a2 = channel2[i];
        const double phase1 = channel1[bins + i];
        const double phase2 = channel2[bins + i];
        one.UpdatePeak(a1, i, frequency);
        two.UpdatePeak(a2, i, frequency);
        crossPower += a1 * a2 * std::cos(phase2 - phase1);
        one.Total += a1;
        two.Total += a2;
        one.RangeSum += a1;
        two.RangeSum += a2;
        if (settings.DataLog && (a1 > threshold || a2 > threshold)) {
            out.Integer(i, 6)
                .Text(": F=")
                .Real(frequency, 11, 4)
                .Text(" A1=")
                .Real(a1 / scale, 11, 6)
                .Text(" A2=")
                .Real(a2 / scale, 11, 6)
                .Text(" Fi1=")
                .Real(out.Degrees(phase1), 10, 5)
                .Text(" Fi2=")
                .Real(out.Degrees(phase2), 10, 5)
                .Text(" dFi=")
                .Real(out.Degrees(phase2 - phase1), 10, 5)
                .End();
        }
        if (i == nextClose) {
            nextClose += rangeLength;
            writeRange(i, frequency);
            one.RangeSum = 0;
            two.RangeSum = 0;
        }
    }
    if (rangeLength > 0 && lastBin >= 1 && !closesRange(lastBin)) {
        out.Empty();
        writeRange(lastBin, binWidth * lastBin);
    }

    out.Empty();
    out.Text("FFTsize=").Integer(fftSize, 0);
    if (out.File()) out.Text("   Windows:").Text(WindowName(settings.WindowFunction));
    out.End();
    if (!out.File()) out.Empty();

    const double dc1 = readable ? channel1[0] : 0;
    const double dc2 = readable ? channel2[0] : 0;
    out.Text("FFT:  CONST1=")
        .Real(dc1 / fftSize * 100, 11, 6)
        .Text("   CONST2=")
        .Real(dc2 / fftSize * 100, 11, 6)
        .Text(" ")
        .End();
    out.Text("FFT:  SUM1=")
        .Real(one.Total / scale, 11, 6)
        .Text("     SUM2=")
        .Real(two.Total / scale, 11, 6)
        .Text(out.File() ? " " : "")
        .End();
    const auto binPairs = static_cast<double>(int64_t{bins} * bins);
    out.Text("FFT:  PW=").Real(crossPower / binPairs / 2, 11, 6).End();
    if (one.PeakBin == 1 || two.PeakBin == 1) {
        out.Text("Warning, possible error. Amax in first point.").End();
    }
    if (!out.File()) out.Empty();
    out.Text("FFT:  Fmax1=")
        .Real(one.PeakFrequency, 8, 2)
        .Text("  Amax1=")
        .Real(one.PeakMagnitude / scale, 11, 6)
        .Text("  Fmax2=")
        .Real(two.PeakFrequency, 8, 2)
        .Text("  Amax2=")
        .Real(two.PeakMagnitude / scale, 11, 6)
        .End();

    if (out.File()) {
        out.Empty();
        out.Empty();
        out.Text("FILE INFO:").End();
        out.Text(headerText).End();
    }
}
