#include "analysis/spectrum.h"

#include <algorithm>
#include <cstddef>

#include "quorel/owners.h"

namespace {

using WindowFunction = int32_t (*)(double*, int32_t);

WindowFunction WindowOf(WindowKind kind) {
    switch (kind) {
        case WindowKind::Hamming:
            return WinHamming;
        case WindowKind::Hanning:
            return WinHanning;
        case WindowKind::Triangular:
            return WinTriangular;
        case WindowKind::Welch:
            return WinWelch;
        case WindowKind::None:
        case WindowKind::Unknown:
            break;
    }
    return nullptr;
}

// Bins whose magnitudes and phases are formed at a time: small enough for the cache and for a
// helper thread's stack.
constexpr int32_t SplitChunk = 1024;

// Replaces the bins that fill a sample buffer (bins complex values over its 2 * bins slots) by
// their magnitudes in slots 0 .. bins-1 and their phases in the bins slots after, with the same
// arithmetic as into buffers of their own. Magnitudes go to slots whose bins have been read; a
// phase goes to its own bin's second slot where the magnitudes never reach (the upper half of
// the bins), else to lowPhases (bins / 2 values), and the phases then move to their places.
void SplitInPlace(double* slots, int32_t bins, double* lowPhases) {
    const auto* values = reinterpret_cast<const QuorelComplex*>(slots);
    const int32_t low = bins / 2;
    double magnitudes[SplitChunk];
    double phases[SplitChunk];
    for (int32_t first = 0; first < bins; first += SplitChunk) {
        const int32_t count = std::min(SplitChunk, bins - first);
        CalcComplexABS(values + first, magnitudes, count);
        CalcComplexARG(values + first, phases, count);
        std::copy_n(magnitudes, count, slots + first);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t bin = first + i;
            if (bin < low) {
                lowPhases[bin] = phases[i];
            } else {
                slots[2 * bin + 1] = phases[i];
            }
        }
    }
    // Downward, each phase's place (bins + bin >= 2 bin + 1) lies above every slot still to read.
    for (int32_t bin = bins - 1; bin >= low; --bin) slots[bins + bin] = slots[2 * bin + 1];
    std::copy_n(lowPhases, low, slots + bins);
}

// An even size is transformed in place in the sample buffers, which its bins fill exactly; an
// odd one has a bin more than half its slots and goes through the bin buffers.
bool TransformInPlace(QuorelFFT transform, SpectrumBlock& block) {
    // The scratch comes first, so that a shortage leaves the samples as they were.
    auto lowPhases = base::MakeZeroed<double>(static_cast<std::size_t>(block.BinCount / 2));
    if (!lowPhases) return false;
    double* channels[] = {block.Channel1.get(), block.Channel2.get()};
    for (double* channel : channels) {
        if (FFT_TransformRealToComplex(transform, channel,
                                       reinterpret_cast<QuorelComplex*>(channel)) != 0) {
            return false;
        }
    }
    for (double* channel : channels) SplitInPlace(channel, block.BinCount, lowPhases.get());
    return true;
}

bool TransformThroughBins(QuorelFFT transform, SpectrumBlock& block) {
    const int32_t bins = block.BinCount;
    double* channel1 = block.Channel1.get();
    double* channel2 = block.Channel2.get();
    QuorelComplex* bins1 = block.Bins1.get();
    QuorelComplex* bins2 = block.Bins2.get();
    if (FFT_TransformRealToComplex(transform, channel1, bins1) != 0 ||
        FFT_TransformRealToComplex(transform, channel2, bins2) != 0) {
        return false;
    }
    CalcComplexABS(bins1, channel1, bins);
    CalcComplexABS(bins2, channel2, bins);
    CalcComplexARG(bins1, channel1 + bins, bins);
    CalcComplexARG(bins2, channel2 + bins, bins);
    return true;
}

}  // namespace

bool ReadBlock(QuorelWav wav, SpectrumBlock& block, int64_t startFrame) {
    // A size below the minimum would let a count of 0 or the library's -1 pass as success.
    if (block.FFTsize < MinFFTsize || !block.Channel1 || !block.Channel2 || startFrame < 0) {
        return false;
    }
    // The library reads forward only: the frames before the block pass through its buffers.
    while (startFrame > 0) {
        const auto count = static_cast<int32_t>(std::min<int64_t>(startFrame, block.FFTsize));
        if (WavReadReal(wav, block.Channel1.get(), block.Channel2.get(), count, 1) != count) {
            return false;
        }
        startFrame -= count;
    }
    return WavReadReal(wav, block.Channel1.get(), block.Channel2.get(), block.FFTsize, 1) ==
           block.FFTsize;
}

bool TransformBlock(const AnalysisSettings& settings, SpectrumBlock& block) {
    if (block.FFTsize < MinFFTsize || !block.Channel1 || !block.Channel2 || !block.Bins1 ||
        !block.Bins2) {
        return false;
    }
    const int32_t n = block.FFTsize;
    quorel::Transform transform(FFT_start(n));
    if (!transform) return false;
    if (WindowFunction window = WindowOf(settings.WindowFunction)) {
        window(block.Channel1.get(), n);
        window(block.Channel2.get(), n);
    }
    // A transform fails only when memory is short.
    return n % 2 == 0 ? TransformInPlace(transform.get(), block)
                      : TransformThroughBins(transform.get(), block);
}
