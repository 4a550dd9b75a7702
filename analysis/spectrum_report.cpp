#include "analysis/spectrum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <span>
#include <type_traits>
#include <vector>

#include "analysis/number_format.h"
#include "report/report_text.h"

namespace {

namespace text = report_text;

/// Everything in which the two variants of the report differ; the walk, the arithmetic and the
/// other texts are shared.
struct ReportLayout {
    /// Digits of a real's first expansion: the file's numbers are rounded from 17, the pane's
    /// from 18, and the two disagree on some near-halves.
    int SignificantDigits;
    /// The file keeps the '-' of a negative value that prints as zero; the pane drops it.
    bool MinusOnZero;
    /// The pane writes the user's decimal separator; the file always writes a point.
    bool LocaleSeparator;
    /// Degrees are radians times DegreesFactor over DegreesDivisor: the file multiplies by one
    /// constant, the pane by 180 and then divides by pi, which rounds differently.
    double DegreesFactor;
    /// 1 for the file, so that its one multiplication is all that rounds.
    double DegreesDivisor;
    /// Columns of the bin number on a range line: the file's is one narrower than the data log's.
    int RangeBinWidth;
    /// Bin i closes a range when i + RangeCloseOffset is a multiple of the range length: the
    /// file's first range is bins 1 to L, the pane's bins 1 to L - 1.
    int RangeCloseOffset;
    /// Only the file's size line names the window, since the pane shows it in its controls.
    bool NamesWindow;
    /// The file's sums line ends in a blank, as its constants line does in both variants.
    std::string_view SumsLineEnd;
    /// The pane sets the size line and the peaks line off with an empty line each.
    bool SpacedSummary;
    /// Only the file ends with the description of the WAV file; the window shows the file's
    /// facts in its status bar instead.
    bool Footer;
    /// AmplitudeScale is BinCount times AmplitudeFactor over AmplitudeDivisor: the file
    /// multiplies by 0.01, the pane divides by 100, which for some sizes differs in the last bit.
    double AmplitudeFactor;
    /// 1 for the file, as the pane's factor is 1: each variant rounds once.
    double AmplitudeDivisor;

    double Degrees(double radians) const { return radians * DegreesFactor / DegreesDivisor; }
    /// BinCount / 100 as this variant forms it, the divisor of a printed amplitude.
    double AmplitudeScale(int32_t binCount) const {
        return binCount * AmplitudeFactor / AmplitudeDivisor;
    }
};

constexpr ReportLayout FileLayout{
    .SignificantDigits = 17,
    .MinusOnZero = true,
    .LocaleSeparator = false,
    .DegreesFactor = 57.29577951308232,
    .DegreesDivisor = 1,
    .RangeBinWidth = text::FileRangeBinWidth,
    .RangeCloseOffset = 0,
    .NamesWindow = true,
    .SumsLineEnd = text::FileSumsEnd,
    .SpacedSummary = false,
    .Footer = true,
    .AmplitudeFactor = 0.01,
    .AmplitudeDivisor = 1,
};

constexpr ReportLayout WindowLayout{
    .SignificantDigits = 18,
    .MinusOnZero = false,
    .LocaleSeparator = true,
    .DegreesFactor = 180,
    .DegreesDivisor = std::numbers::pi,
    .RangeBinWidth = text::BinWidth,
    .RangeCloseOffset = 1,
    .NamesWindow = false,
    .SumsLineEnd = "",
    .SpacedSummary = true,
    .Footer = false,
    .AmplitudeFactor = 1,
    .AmplitudeDivisor = 100,
};

const ReportLayout& LayoutOf(ReportVariant variant) {
    return variant == ReportVariant::File ? FileLayout : WindowLayout;
}

// The report's names are listed in the order of the kinds.
static_assert(std::size(text::WindowNames) == static_cast<std::size_t>(WindowKind::Unknown) + 1);

std::string_view WindowName(WindowKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return text::WindowNames[std::min(index, std::size(text::WindowNames) - 1)];
}

// Builds each line in one buffer that keeps its size from line to line. Each number is written
// straight into room reserved for its longest text.
class ReportWriter {
  public:
    ReportWriter(const ReportLayout& layout, const LineSink& sink,
                 std::string_view decimalSeparator)
        : sink_(sink), line_(InitialLineRoom) {
        format_.SignificantDigits = layout.SignificantDigits;
        format_.MinusOnZero = layout.MinusOnZero;
        format_.DecimalSeparator = layout.LocaleSeparator ? decimalSeparator : ".";
    }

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
    /// The field's label, then the value in the field's format.
    [[gnu::always_inline]] ReportWriter& Number(const text::Field& field, double value) {
        return Text(field.Label).Real(value, field.Width, field.Precision);
    }
    void End() {
        sink_(std::string_view(line_.data(), size_));
        size_ = 0;
    }
    void Empty() { sink_(std::string_view()); }

  private:
    // Enough for every line but a long header text, even with the room of a number's longest text.
    static constexpr std::size_t InitialLineRoom = 2048;

    [[gnu::always_inline]] char* Room(std::size_t bytes) {
        if (line_.size() - size_ < bytes) line_.resize(std::max(2 * line_.size(), size_ + bytes));
        return line_.data() + size_;
    }

    const LineSink& sink_;
    RealFormat format_;
    std::vector<char> line_;
    std::size_t size_ = 0;
};

/// What the walk reads of one bin.
struct BinValues {
    int32_t Index;
    double Frequency;
    double A1, A2;
    double Phase1, Phase2;
};

/// The running values of one channel.
struct ChannelTotals {
    double PeakMagnitude = 0;
    int32_t PeakBin = 0;
    double PeakFrequency = 0;
    double Total = 0;
    double RangeSum = 0;

    void Add(double magnitude, int32_t bin, double frequency) {
        // Strictly greater: of equal magnitudes the lower bin stays the peak.
        if (magnitude > PeakMagnitude) {
            PeakMagnitude = magnitude;
            PeakBin = bin;
            PeakFrequency = frequency;
        }
        Total += magnitude;
        RangeSum += magnitude;
    }
};

/// What the walk leaves for the summary.
struct WalkTotals {
    ChannelTotals One, Two;
    double CrossPower = 0;

    void Add(const BinValues& bin) {
        One.Add(bin.A1, bin.Index, bin.Frequency);
        Two.Add(bin.A2, bin.Index, bin.Frequency);
        CrossPower += bin.A1 * bin.A2 * std::cos(bin.Phase2 - bin.Phase1);
    }
};

/// The inputs of one report that the walk and the summary share.
struct ReportFrame {
    const AnalysisSettings& Settings;
    const SpectrumBlock& Block;
    /// AmplitudeScale of the variant.
    double Scale;
    /// Whether the block has both buffers and at least one bin to read.
    bool Readable;
    /// Where the data log goes instead of its lines, in a walk that hands it on.
    const DataLogHook* DataLog = nullptr;

    double BinWidth() const { return static_cast<double>(Block.Samplerate) / Block.FFTsize; }
    /// The last bin walked; 0 when the walk visits none.
    int32_t LastBin() const { return Readable ? Block.BinCount - 1 : 0; }
};

/// 0 when sums by ranges are off or the count leaves no whole range: no range lines then.
int64_t RangeLength(const AnalysisSettings& settings, int32_t bins) {
    if (!settings.SumRanges || settings.Ranges == 0) return 0;
    const int64_t ranges = settings.Ranges < 0 ? -int64_t{settings.Ranges} : settings.Ranges;
    return bins / ranges;
}

/// What the data-log line of bin prints, in the layout's scale and degrees, as
/// WriteDataLogLine forms it.
template <const ReportLayout& Layout>
DataLogBin Printed(const ReportFrame& frame, const BinValues& bin) {
    return {bin.Index,
            bin.Frequency,
            bin.A1 / frame.Scale,
            bin.A2 / frame.Scale,
            Layout.Degrees(bin.Phase1),
            Layout.Degrees(bin.Phase2),
            Layout.Degrees(bin.Phase2 - bin.Phase1)};
}

// The line's numbers are formed as it writes them, not through Printed: the walk's File
// variant runs fewer instructions so.
template <const ReportLayout& Layout>
void WriteDataLogLine(ReportWriter& out, const ReportFrame& frame, const BinValues& bin) {
    out.Integer(bin.Index, text::BinWidth)
        .Number(text::DataLog.F, bin.Frequency)
        .Number(text::DataLog.A1, bin.A1 / frame.Scale)
        .Number(text::DataLog.A2, bin.A2 / frame.Scale)
        .Number(text::DataLog.Fi1, Layout.Degrees(bin.Phase1))
        .Number(text::DataLog.Fi2, Layout.Degrees(bin.Phase2))
        .Number(text::DataLog.DFi, Layout.Degrees(bin.Phase2 - bin.Phase1))
        .End();
}

void WriteRangeLine(ReportWriter& out, const ReportLayout& layout, const ReportFrame& frame,
                    int32_t bin, double frequency, const WalkTotals& totals) {
    const int32_t bins = frame.Block.BinCount;
    const double sum1 = totals.One.RangeSum;
    const double sum2 = totals.Two.RangeSum;
    out.Integer(bin, layout.RangeBinWidth)
        .Number(text::Range.F, frequency)
        .Number(text::Range.Sum1, sum1 / bins * 100)
        .Number(text::Range.Sum2, sum2 / bins * 100)
        .Number(text::Range.Sum, (sum1 + sum2) / bins * 100)
        .End();
}

/// Bins walked between two releases of the walked part of a releasing report's block.
constexpr int32_t ReleaseStep = int32_t{1} << 16;

/// Gives back the memory of the magnitudes and phases of bins 0 .. end - 1.
void ReleaseWalked(SpectrumBlock& block, int32_t end) {
    const auto walked = static_cast<std::size_t>(end);
    const auto bins = static_cast<std::size_t>(block.BinCount);
    for (base::ZeroedArray<double>* channel : {&block.Channel1, &block.Channel2}) {
        base::ReleaseZeroed(*channel, 0, walked);
        base::ReleaseZeroed(*channel, bins, walked);
    }
}

/// The data-log bins of a walk that hands them on, given to the hook a batch at a time: a call
/// for each bin would cost more than its values.
class DataLogBatch {
  public:
    explicit DataLogBatch(const DataLogHook* hook) : hook_(hook) {}

    void Add(const DataLogBin& bin) {
        bins_[filled_++] = bin;
        if (filled_ == bins_.size()) Flush();
    }
    void Flush() {
        if (filled_ > 0) (*hook_)(std::span<const DataLogBin>(bins_.data(), filled_));
        filled_ = 0;
    }

  private:
    const DataLogHook* hook_;
    std::array<DataLogBin, 256> bins_;
    std::size_t filled_ = 0;
};

/// What a walk that writes every line keeps of its data log: nothing.
struct NoBatch {
    explicit NoBatch(const DataLogHook*) {}
};

/// How a walk treats the block and the data log.
enum class Walk {
    /// Writes every line.
    Writing,
    /// Writes every line and gives the memory of the bins walked back as it goes (the block's
    /// DC values must be read before).
    Releasing,
    /// Gives the data log to the frame's hook instead of writing its lines.
    HandingOn,
};

/// Visits bins 1 .. LastBin, writing their data-log and range lines, then the trailing range
/// line of a range that no line has closed; release is the block of a Releasing walk.
template <const ReportLayout& Layout, Walk Way>
WalkTotals WalkBins(const ReportFrame& frame, ReportWriter& out, SpectrumBlock* release) {
    const int32_t bins = frame.Block.BinCount;
    const double* channel1 = frame.Block.Channel1.get();
    const double* channel2 = frame.Block.Channel2.get();
    const double binWidth = frame.BinWidth();
    const double threshold = frame.Scale * text::DataLogAmplitude;
    const bool dataLog = frame.Settings.DataLog;
    const int32_t lastBin = frame.LastBin();
    const int64_t rangeLength = RangeLength(frame.Settings, bins);
    constexpr int closeOffset = Layout.RangeCloseOffset;
    // The walk steps from one closing bin to the next rather than divide at every bin; the
    // first is the lowest bin from 1 on that closes a range (none without ranges).
    int64_t nextClose = 0;
    if (rangeLength > 0) {
        nextClose = rangeLength - closeOffset;
        if (nextClose < 1) nextClose += rangeLength;
    }

    int32_t nextRelease = ReleaseStep;
    std::conditional_t<Way == Walk::HandingOn, DataLogBatch, NoBatch> batch(frame.DataLog);

    WalkTotals totals;
    for (int32_t i = 1; i <= lastBin; ++i) {
        const BinValues bin{i,           binWidth * i,       channel1[i],
                            channel2[i], channel1[bins + i], channel2[bins + i]};
        totals.Add(bin);
        if (dataLog && (bin.A1 > threshold || bin.A2 > threshold)) {
            if constexpr (Way == Walk::HandingOn) {
                batch.Add(Printed<Layout>(frame, bin));
            } else {
                WriteDataLogLine<Layout>(out, frame, bin);
            }
        }
        if (i == nextClose) {
            nextClose += rangeLength;
            WriteRangeLine(out, Layout, frame, i, bin.Frequency, totals);
            totals.One.RangeSum = 0;
            totals.Two.RangeSum = 0;
        }
        if constexpr (Way == Walk::Releasing) {
            if (i == nextRelease) {
                ReleaseWalked(*release, i + 1);
                nextRelease += ReleaseStep;
            }
        }
    }
    if constexpr (Way == Walk::HandingOn) batch.Flush();
    if (rangeLength > 0 && lastBin >= 1 && (lastBin + closeOffset) % rangeLength != 0) {
        out.Empty();
        WriteRangeLine(out, Layout, frame, lastBin, binWidth * lastBin, totals);
    }
    return totals;
}

/// The size, constants, sums, cross-power, warning and peaks lines after the walk.
void WriteSummary(ReportWriter& out, const ReportLayout& layout, const ReportFrame& frame,
                  const WalkTotals& totals, double dc1, double dc2) {
    const SpectrumBlock& block = frame.Block;
    const ChannelTotals& one = totals.One;
    const ChannelTotals& two = totals.Two;
    out.Empty();
    out.Text(text::SizeLabel).Integer(block.FFTsize, 0);
    if (layout.NamesWindow) {
        out.Text(text::WindowLabel).Text(WindowName(frame.Settings.WindowFunction));
    }
    out.End();
    if (layout.SpacedSummary) out.Empty();

    out.Number(text::Constants.One, dc1 / block.FFTsize * 100)
        .Number(text::Constants.Two, dc2 / block.FFTsize * 100)
        .Text(text::ConstantsEnd)
        .End();
    out.Number(text::Sums.One, one.Total / frame.Scale)
        .Number(text::Sums.Two, two.Total / frame.Scale)
        .Text(layout.SumsLineEnd)
        .End();
    // In 64 bits: the square of the larger bin counts leaves the 32-bit range.
    const auto binPairs = static_cast<double>(int64_t{block.BinCount} * block.BinCount);
    out.Number(text::Power, totals.CrossPower / binPairs / 2).End();
    if (one.PeakBin == 1 || two.PeakBin == 1) out.Text(text::FirstBinWarning).End();
    if (layout.SpacedSummary) out.Empty();
    out.Number(text::Peaks.Fmax1, one.PeakFrequency)
        .Number(text::Peaks.Amax1, one.PeakMagnitude / frame.Scale)
        .Number(text::Peaks.Fmax2, two.PeakFrequency)
        .Number(text::Peaks.Amax2, two.PeakMagnitude / frame.Scale)
        .End();
}

void WriteFooter(ReportWriter& out, std::string_view headerText) {
    for (int gap = 0; gap < text::FooterGap; ++gap) out.Empty();
    out.Text(text::FooterTitle).End();
    out.Text(headerText).End();
}

template <const ReportLayout& Layout, Walk Way>
void WriteReport(const ReportFrame& frame, const LineSink& sink, std::string_view headerText,
                 std::string_view decimalSeparator, SpectrumBlock* release) {
    ReportWriter out(Layout, sink, decimalSeparator);
    // The summary's DC values are read first: a releasing walk gives their page back.
    const double dc1 = frame.Readable ? frame.Block.Channel1[0] : 0;
    const double dc2 = frame.Readable ? frame.Block.Channel2[0] : 0;
    const WalkTotals totals = WalkBins<Layout, Way>(frame, out, release);
    WriteSummary(out, Layout, frame, totals, dc1, dc2);
    if constexpr (Layout.Footer) WriteFooter(out, headerText);
}

/// The report of block; release is the same block for a Releasing walk, dataLog the hook of a
/// HandingOn one.
template <Walk Way>
void WriteVariant(const AnalysisSettings& settings, const SpectrumBlock& block,
                  ReportVariant variant, const LineSink& sink, std::string_view headerText,
                  std::string_view decimalSeparator, SpectrumBlock* release,
                  const DataLogHook* dataLog = nullptr) {
    const bool readable =
        block.Channel1 != nullptr && block.Channel2 != nullptr && block.BinCount >= 1;
    const ReportFrame frame{settings, block, AmplitudeScale(block.BinCount, variant), readable,
                            dataLog};
    // Each variant's report is compiled apart, so that its layout's fields are constants in the
    // walk.
    if (variant == ReportVariant::File) {
        WriteReport<FileLayout, Way>(frame, sink, headerText, decimalSeparator, release);
    } else {
        WriteReport<WindowLayout, Way>(frame, sink, headerText, decimalSeparator, release);
    }
}

}  // namespace

double AmplitudeScale(int32_t binCount, ReportVariant variant) {
    return LayoutOf(variant).AmplitudeScale(binCount);
}

void WriteSpectrumReport(const AnalysisSettings& settings, const SpectrumBlock& block,
                         ReportVariant variant, const LineSink& sink, std::string_view headerText,
                         std::string_view decimalSeparator) {
    WriteVariant<Walk::Writing>(settings, block, variant, sink, headerText, decimalSeparator,
                                nullptr);
}

void WriteSpectrumReportHandingOn(const AnalysisSettings& settings, const SpectrumBlock& block,
                                  ReportVariant variant, const LineSink& sink,
                                  const DataLogHook& dataLog, std::string_view headerText,
                                  std::string_view decimalSeparator) {
    WriteVariant<Walk::HandingOn>(settings, block, variant, sink, headerText, decimalSeparator,
                                  nullptr, &dataLog);
}

void WriteSpectrumReportReleasing(const AnalysisSettings& settings, SpectrumBlock& block,
                                  ReportVariant variant, const LineSink& sink,
                                  std::string_view headerText, std::string_view decimalSeparator) {
    WriteVariant<Walk::Releasing>(settings, block, variant, sink, headerText, decimalSeparator,
                                  &block);
}

void WriteBinLine(const SpectrumBlock& block, int32_t bin, ReportVariant variant,
                  const LineSink& sink, std::string_view decimalSeparator) {
    if (block.Channel1 == nullptr || block.Channel2 == nullptr || bin < 1 ||
        bin >= block.BinCount) {
        return;
    }
    const AnalysisSettings settings;
    const ReportFrame frame{settings, block, AmplitudeScale(block.BinCount, variant), true};
    const int32_t bins = block.BinCount;
    const BinValues values{bin,
                           frame.BinWidth() * bin,
                           block.Channel1[bin],
                           block.Channel2[bin],
                           block.Channel1[bins + bin],
                           block.Channel2[bins + bin]};
    if (variant == ReportVariant::File) {
        ReportWriter out(FileLayout, sink, decimalSeparator);
        WriteDataLogLine<FileLayout>(out, frame, values);
    } else {
        ReportWriter out(WindowLayout, sink, decimalSeparator);
        WriteDataLogLine<WindowLayout>(out, frame, values);
    }
}
