// TransformBlock next to the same work done with FFTW directly: both copy the two channels into
// the block (the transform leaves no samples behind), plan once with FFTW_ESTIMATE, transform
// both channels and take magnitudes and phases.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include "analysis/spectrum.h"

namespace {

std::vector<double> Noise(std::size_t count, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> sample(-1, 1);
    std::vector<double> samples(count);
    for (double& s : samples) s = sample(random);
    return samples;
}

void BM_TransformBlock(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    const std::vector<double> left = Noise(static_cast<std::size_t>(n), 1);
    const std::vector<double> right = Noise(static_cast<std::size_t>(n), 2);
    const AnalysisSettings settings{.FFTsize = n};
    SpectrumBlock block(n, 44100);
    if (!block.AllocateSamples() || !block.AllocateBins()) {
        state.SkipWithError("no memory for the block");
        return;
    }
    for (auto _ : state) {
        std::copy(left.begin(), left.end(), block.Channel1.get());
        std::copy(right.begin(), right.end(), block.Channel2.get());
        if (!TransformBlock(settings, block)) {
            state.SkipWithError("transform could not be prepared");
            return;
        }
        benchmark::DoNotOptimize(block.Channel1.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

struct FftwFree {
    void operator()(void* p) const noexcept { fftw_free(p); }
};

template <typename T>
T* Calloc(std::size_t count) {
    return static_cast<T*>(std::calloc(count, sizeof(T)));
}

struct PlanDestroyer {
    void operator()(fftw_plan plan) const noexcept { fftw_destroy_plan(plan); }
};

template <bool FftwBuffers>
void BareFftw(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    const auto size = static_cast<std::size_t>(n);
    const std::size_t bins = size / 2 + 1;
    const std::size_t kept = (size + 1) / 2;
    const std::vector<double> left = Noise(size, 1);
    const std::vector<double> right = Noise(size, 2);
    // FFTW's own allocation aligns for its widest vectors; calloc, as the block uses, to 16 bytes.
    using Samples = std::unique_ptr<double, void (*)(void*)>;
    auto real = [&] {
        return FftwBuffers ? Samples(fftw_alloc_real(size), [](void* p) { fftw_free(p); })
                           : Samples(Calloc<double>(size), [](void* p) { std::free(p); });
    };
    Samples channel1 = real();
    Samples channel2 = real();
    std::unique_ptr<fftw_complex, FftwFree> out1(fftw_alloc_complex(bins));
    std::unique_ptr<fftw_complex, FftwFree> out2(fftw_alloc_complex(bins));
    if (!channel1 || !channel2 || !out1 || !out2) {
        state.SkipWithError("no memory for the buffers");
        return;
    }
    for (auto _ : state) {
        std::copy(left.begin(), left.end(), channel1.get());
        std::copy(right.begin(), right.end(), channel2.get());
        std::unique_ptr<fftw_plan_s, PlanDestroyer> plan(
            fftw_plan_dft_r2c_1d(n, channel1.get(), out1.get(), FFTW_ESTIMATE));
        fftw_execute_dft_r2c(plan.get(), channel1.get(), out1.get());
        fftw_execute_dft_r2c(plan.get(), channel2.get(), out2.get());
        for (auto [in, out] :
             {std::pair{out1.get(), channel1.get()}, {out2.get(), channel2.get()}}) {
            for (std::size_t k = 0; k < kept; ++k) out[k] = std::hypot(in[k][0], in[k][1]);
        }
        // The phases overwrite the second half, as in the block; the last odd-size slot aside.
        for (auto [in, out] :
             {std::pair{out1.get(), channel1.get()}, {out2.get(), channel2.get()}}) {
            for (std::size_t k = 0; k < kept && kept + k < size; ++k) {
                out[kept + k] = std::atan2(in[k][1], in[k][0]);
            }
        }
        benchmark::DoNotOptimize(channel1.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1 << 16)->Arg(1 << 20)->Arg(1 << 24)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_TransformBlock)->Apply(Sizes);

// Sizes with a large prime factor next to the power of two at or above them: twice a prime
// (2^20 - 2 = 2 * 524287, 2^24 - 30 = 2 * 8388593) and odd primes (2^20 - 3, 2^24 - 3), which
// go through the chirp transform.
void AwkwardSizes(benchmark::internal::Benchmark* b) {
    b->Arg((1 << 20) - 2)->Arg((1 << 20) - 3)->Arg((1 << 24) - 30)->Arg((1 << 24) - 3);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_TransformBlock)->Apply(AwkwardSizes);

// Up to 2^26: 2^24 - 1 = 3*5*7*13*17*241 and 2^26 - 1 = 3*2731*8191, whose primes p have a
// smooth p - 1, and the power of two above them. Each iteration takes seconds and up to 4 GB:
// run them by name (--benchmark_filter=Large).
void LargeAwkwardSizes(benchmark::internal::Benchmark* b) {
    b->Arg((1 << 24) - 1)->Arg((1 << 26) - 1)->Arg(1 << 26)->Iterations(1);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_LargeTransformBlock(benchmark::State& state) { BM_TransformBlock(state); }
BENCHMARK(BM_LargeTransformBlock)->Apply(LargeAwkwardSizes);

void BM_BareFftw(benchmark::State& state) { BareFftw<true>(state); }
void BM_BareFftwCallocBuffers(benchmark::State& state) { BareFftw<false>(state); }

BENCHMARK(BM_BareFftw)->Apply(Sizes);
BENCHMARK(BM_BareFftwCallocBuffers)->Apply(Sizes);
// FFTW's own algorithms at the sizes that the library may give to the chirp transform, beside
// BM_TransformBlock at the same sizes.
BENCHMARK(BM_BareFftw)->Apply(AwkwardSizes);
void BM_LargeBareFftw(benchmark::State& state) { BareFftw<true>(state); }
BENCHMARK(BM_LargeBareFftw)->Apply(LargeAwkwardSizes);

}  // namespace
