#include "analysis/spectrum.h"

#include <algorithm>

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
    const int32_t bins = block.BinCount;
    double* channel1 = block.Channel1.get();
    double* channel2 = block.Channel2.get();
    QuorelComplex* bins1 = block.Bins1.get();
    QuorelComplex* bins2 = block.Bins2.get();

    quorel::Transform transform(FFT_start(n));
    if (!transform) return false;
    if (WindowFunction window = WindowOf(settings.WindowFunction)) {
        window(channel1, n);
        window(channel2, n);
    }
    // A transform fails only when memory is short.
    if (FFT_TransformRealToComplex(transform.get(), channel1, bins1) != 0 ||
        FFT_TransformRealToComplex(transform.get(), channel2, bins2) != 0) {
        return false;
    }
    CalcComplexABS(bins1, channel1, bins);
    CalcComplexABS(bins2, channel2, bins);
    CalcComplexARG(bins1, channel1 + bins, bins);
    CalcComplexARG(bins2, channel2 + bins, bins);
    transform.reset();
    return true;
}
