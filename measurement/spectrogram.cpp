#include "measurement/spectrogram.h"

#include <algorithm>
#include <cmath>

namespace measurement {
namespace {

bool Fail(Failure& failure, FailureKind kind, std::string reason) {
    failure = {kind, std::move(reason)};
    return false;
}

/// The bins each row takes its value from: first .. last, inclusive.
struct RowBins {
    int First = 0;
    int Last = 0;
};

std::vector<RowBins> BinsOfRows(const SpectrogramResult& result) {
    const double width = result.Facts.BinWidth;
    const int top = result.Facts.Bins - 1;
    std::vector<RowBins> rows(result.Rows);
    for (int r = 0; r < result.Rows; ++r) {
        int first = static_cast<int>(std::ceil(result.RowEdgeHz[r] / width - 0.5));
        int last = static_cast<int>(std::ceil(result.RowEdgeHz[r + 1] / width - 0.5)) - 1;
        if (last < first) first = last = static_cast<int>(std::lround(result.RowHz[r] / width));
        rows[r] = {std::clamp(first, 0, top), std::clamp(last, 0, top)};
    }
    return rows;
}

void SetAxes(const SpectrogramSettings& picture, SpectrogramResult& result) {
    const WelchFacts& facts = result.Facts;
    const double nyquist = facts.Recording.Rate / 2.0;
    double high = picture.HighHz > 0 ? std::min(picture.HighHz, nyquist) : nyquist;
    double low = picture.LowHz > 0 ? picture.LowHz : picture.LogFrequency ? facts.BinWidth : 0;
    result.RowEdgeHz.resize(result.Rows + 1);
    result.RowHz.resize(result.Rows);
    for (int r = 0; r <= result.Rows; ++r) {
        double at = static_cast<double>(r) / result.Rows;
        result.RowEdgeHz[r] =
            picture.LogFrequency ? low * std::pow(high / low, at) : low + (high - low) * at;
    }
    for (int r = 0; r < result.Rows; ++r) {
        double a = result.RowEdgeHz[r], b = result.RowEdgeHz[r + 1];
        result.RowHz[r] = picture.LogFrequency ? std::sqrt(a * b) : (a + b) / 2;
    }
}

}  // namespace

bool MeasureSpectrogram(const WelchSettings& settings, const SpectrogramSettings& picture,
                        SpectrogramResult& result, Failure& failure) {
    if (picture.Columns < 1 || picture.Rows < 1) {
        return Fail(failure, FailureKind::Settings, "the picture needs at least one pixel");
    }
    if (!PlanWelch(settings, result.Facts, failure)) return false;
    const WelchFacts& facts = result.Facts;
    if (picture.LowHz > 0 && picture.HighHz > 0 && picture.HighHz <= picture.LowHz) {
        return Fail(failure, FailureKind::Settings, "the frequency range is empty");
    }
    result.Columns = static_cast<int>(std::min<int64_t>(picture.Columns, facts.Segments));
    result.Rows = picture.Rows;
    SetAxes(picture, result);
    const std::vector<RowBins> rows = BinsOfRows(result);
    const int channels = facts.Recording.Channels;
    result.Power.assign(
        channels, std::vector<double>(static_cast<std::size_t>(result.Columns) * result.Rows, 0.0));
    std::vector<int64_t> counts(result.Columns, 0);
    std::vector<double> weights = report::PeriodicWeights(facts.Window, facts.Segment);
    std::vector<double> factors(facts.Bins);
    for (int k = 0; k < facts.Bins; ++k)
        factors[k] = OneSidedFactor(facts, k) * SpectrumScale(weights);
    std::vector<double> powers(facts.Bins);
    int64_t segment = 0;
    auto sink = [&](const SegmentSpectra& spectra) {
        const int column = static_cast<int>(segment * result.Columns / facts.Segments);
        ++counts[column];
        for (int c = 0; c < channels; ++c) {
            const std::complex<double>* x = c == 0 ? spectra.X : spectra.Y;
            for (int k = 0; k < facts.Bins; ++k) powers[k] = std::norm(x[k]) * factors[k];
            double* out = result.Power[c].data() + static_cast<std::size_t>(column) * result.Rows;
            for (int r = 0; r < result.Rows; ++r) {
                out[r] += *std::max_element(powers.begin() + rows[r].First,
                                            powers.begin() + rows[r].Last + 1);
            }
        }
        ++segment;
    };
    if (!WalkSpectra(settings, facts, 0, sink, failure)) return false;
    const double step = facts.Segment - facts.Overlap;
    int64_t first = 0;
    for (int column = 0; column < result.Columns; ++column) {
        for (auto& power : result.Power) {
            double* out = power.data() + static_cast<std::size_t>(column) * result.Rows;
            for (int r = 0; r < result.Rows; ++r) out[r] /= static_cast<double>(counts[column]);
        }
        double middle = first + (counts[column] - 1) / 2.0;
        result.TimeS.push_back((facts.Recording.FirstFrame + middle * step + facts.Segment / 2.0) /
                               facts.Recording.Rate);
        first += counts[column];
    }
    return true;
}

}  // namespace measurement
