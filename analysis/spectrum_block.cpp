#include "analysis/spectrum.h"

namespace {

template <typename T>
bool Allocate(base::ZeroedArray<T>& buffer, std::size_t count,
              base::Pages pages = base::Pages::Huge) {
    buffer = base::MakeZeroed<T>(count, pages);
    return buffer != nullptr;
}

}  // namespace

SpectrumBlock::SpectrumBlock(int32_t fftSize, uint32_t samplerate)
    : FFTsize(fftSize), BinCount(::BinCount(fftSize)), Samplerate(samplerate) {}

std::size_t SpectrumBlock::SampleSlots() const {
    if (FFTsize < MinFFTsize) return 0;
    return static_cast<std::size_t>(FFTsize) + (FFTsize % 2 != 0 ? 1 : 0);
}

bool SpectrumBlock::AllocateSamples() {
    if (FFTsize < MinFFTsize) return false;
    return Allocate(Channel1, SampleSlots(), SamplePages) &&
           Allocate(Channel2, SampleSlots(), SamplePages);
}

bool SpectrumBlock::AllocateBins() {
    if (FFTsize < MinFFTsize) return false;
    const auto bins = static_cast<std::size_t>(BinCount);
    return Allocate(Bins1, bins) && Allocate(Bins2, bins);
}
