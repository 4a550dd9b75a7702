// The data of a spectrogram: each channel's power spectrum over time, reduced to a picture's
// columns and rows as it is measured, so that memory stays that of the picture.
#pragma once

#include <vector>

#include "measurement/welch.h"

namespace measurement {

/// The picture the spectrogram is reduced to.
struct SpectrogramSettings {
    int Columns = 1200;
    int Rows = 600;
    bool LogFrequency = false;
    /// The frequency range; LowHz <= 0: the first bin above DC for a logarithmic axis, else 0;
    /// HighHz <= 0: rate / 2.
    double LowHz = 0;
    double HighHz = 0;
};

/// The levels of each channel on a grid of time columns and frequency rows.
struct SpectrogramResult {
    WelchFacts Facts;
    /// min(Columns, segments) columns, each the mean power of its segments.
    int Columns = 0;
    int Rows = 0;
    /// The middle of each column's segments in seconds from the file's start.
    std::vector<double> TimeS;
    /// Rows + 1 edges in Hz, lowest first; row r spans RowEdgeHz[r] .. RowEdgeHz[r + 1].
    std::vector<double> RowEdgeHz;
    /// The middle of each row in Hz (geometric for a logarithmic axis).
    std::vector<double> RowHz;
    /// Power[c][column * Rows + row] in FS^2, one-sided, spectrum scale: the strongest bin in
    /// the row (or the bin at the row's middle when the row is narrower than a bin).
    std::vector<std::vector<double>> Power;
};

/// Measures the spectrogram.
bool MeasureSpectrogram(const WelchSettings& settings, const SpectrogramSettings& picture,
                        SpectrogramResult& result, Failure& failure);

}  // namespace measurement
