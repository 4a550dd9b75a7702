// One opened report or recording as the view holds it: its summary, the bins of its data log as
// floats for drawing, min/max pyramids over them, and the printed text of any bin on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "report/report.h"
#include "view/min_max_pyramid.h"
#include "view/recording_options.h"

namespace view {

/// Gives the printed data-log line of a bin, without its line end.
class BinText {
  public:
    virtual ~BinText() = default;
    /// line is the bin's index among the data-log lines, or -1 when the bin has none.
    virtual std::optional<std::string> Line(int64_t bin, int64_t line) const = 0;
    /// Whether the text the lines come from is no longer what the layer was made of, so that
    /// the lines would not be the layer's.
    virtual bool Changed() const { return false; }
};

/// A printed real with either decimal separator; NaN when it is not a number.
double PrintedValue(const std::string& text);

/// The data log as the view keeps it, compactly: one entry of each column per line, in bin
/// order.
struct BinColumns {
    std::vector<int32_t> Bins;
    /// A1 and A2 as printed.
    std::vector<float> Amplitude1, Amplitude2;
    /// dFi in degrees as printed, not wrapped.
    std::vector<float> PhaseDifference;

    void Reserve(std::size_t lines);
    void Add(int32_t bin, float amplitude1, float amplitude2, float phaseDifference) {
        Bins.push_back(bin);
        Amplitude1.push_back(amplitude1);
        Amplitude2.push_back(amplitude2);
        PhaseDifference.push_back(phaseDifference);
    }
};

/// Where a recording's analysed block lies in its file.
struct RecordedSpan {
    int64_t FirstFrame = 0;
    int64_t Frames = 0;
    int64_t FileFrames = 0;
    double Rate = 0;
};

class Layer {
  public:
    /// report's data log is taken into the layer's own storage and left empty; its memory is
    /// given back while it is taken, so that a large report is never held twice.
    Layer(std::string name, std::string path, report::Report report, std::unique_ptr<BinText> text);
    /// summary's data log is left out; bins are the lines.
    Layer(std::string name, std::string path, report::Report summary, BinColumns bins,
          std::unique_ptr<BinText> text);

    /// The file name shown in the lists and the legend.
    std::string Name;
    /// The file it came from.
    std::string Path;
    bool Visible = true;
    /// What the layer was made with: "N=65536, Hanning, 48000 Hz" and for recordings the start.
    std::string Settings;
    /// For a recording: the frames of its block and of the whole file; none for a report.
    std::optional<RecordedSpan> Recorded;
    /// The settings a recording's layer was analysed with, to analyse it again; none for a
    /// report, whose settings are its own.
    std::optional<RecordingOptions> Recording;

    /// The summary, the range lines and the header text; its DataLog is empty.
    const report::Report& Summary() const { return summary_; }
    double Gain() const { return gain_; }
    /// The level in dBFS that one in a hundred of the data log's levels lie below: the low end
    /// of the spectrum's floor; -infinity without a finite level.
    double FloorLevel() const { return floorLevel_; }
    double BinWidth() const { return summary_.BinWidth(); }
    /// The last bin of the walk; bins run 1 .. LastBin.
    int64_t LastBin() const { return summary_.BinCount() - 1; }
    double FrequencyOf(double bin) const { return bin * BinWidth(); }

    /// The bin of the walk nearest to frequency.
    int64_t NearestBin(double frequency) const;
    /// The index of the first data-log line whose bin is at least bin.
    std::size_t FirstLineFrom(int64_t bin) const;
    /// The data-log index of bin, or -1 when the report has no line for it.
    int64_t LineOf(int64_t bin) const;
    std::size_t LineCount() const { return bins_.size(); }
    int64_t BinOfLine(std::size_t line) const { return bins_[line]; }
    /// Channel 1 or 2's printed amplitude on data-log line.
    float Amplitude(int channel, std::size_t line) const {
        return channel == 1 ? amplitude1_[line] : amplitude2_[line];
    }
    /// The lowest and highest printed amplitude of a channel on lines begin .. end - 1.
    ValueRange Amplitudes(int channel, std::size_t begin, std::size_t end) const;
    /// The wrapped phase difference of data-log line, in (-180, 180], where it means something:
    /// both channels within PhaseLevel dB of the stronger channel's peak; NaN elsewhere.
    float PhaseDifference(std::size_t line) const { return phaseDifference_[line]; }
    /// The lowest and highest meaningful phase difference on lines begin .. end - 1.
    ValueRange PhaseDifferences(std::size_t begin, std::size_t end) const;

    /// The printed line of bin, read on demand; none when the report has no line for it.
    std::optional<std::string> PrintedLine(int64_t bin) const;
    /// Whether the file the printed lines come from changed since the layer was made of it.
    bool SourceChanged() const { return text_ != nullptr && text_->Changed(); }

    /// Bytes held for the bins, beside the summary.
    std::size_t Bytes() const;

  private:
    Layer(std::string name, std::string path, std::pair<report::Report, BinColumns> split,
          std::unique_ptr<BinText> text);
    /// The summary of report and its data log as columns.
    static std::pair<report::Report, BinColumns> Split(report::Report report);

    report::Report summary_;
    std::unique_ptr<BinText> text_;
    double gain_ = 1;
    double floorLevel_ = 0;
    std::vector<int32_t> bins_;
    std::vector<float> amplitude1_, amplitude2_, phaseDifference_;
    MinMaxPyramid pyramid1_, pyramid2_, phasePyramid_;
};

/// The dB below the stronger peak within which both channels must be for a phase difference to
/// be drawn, as the picture program draws it.
inline constexpr double PhaseLevel = 60;

}  // namespace view
