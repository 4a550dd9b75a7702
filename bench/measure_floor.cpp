// The floor under wavspec-measure's times: decoding a file with the signal library, alone or
// with the same windowed transforms per segment that a Welch average runs, on one thread.
//   measure_floor decode FILE N
//   measure_floor transforms FILE N        (half-overlapping segments of N frames)
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <quorel/owners.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: measure_floor decode|transforms FILE N\n", stderr);
        return 1;
    }
    const std::string mode = argv[1];
    const int n = std::atoi(argv[3]);
    const int step = n / 2;
    WavInfo info{};
    quorel::Wav wav(WavOpen(argv[2], &info));
    quorel::Transform fft(FFT_start(n));
    if (!wav || !fft || n < 16) return 1;
    std::vector<double> x(n), y(n), windowed(n), weights(n), sums(n / 2, 0.0);
    for (int j = 0; j < n; ++j) weights[j] = 0.5 - 0.5 * std::cos(2 * M_PI * j / n);
    std::vector<QuorelComplex> out(n / 2);
    int filled = 0;
    long segments = 0;
    for (;;) {
        int got = WavReadReal(wav.get(), x.data() + filled, y.data() + filled, n - filled, 1);
        if (got < n - filled) break;
        if (mode == "transforms") {
            for (auto* channel : {&x, &y}) {
                for (int j = 0; j < n; ++j) windowed[j] = (*channel)[j] * weights[j];
                FFT_TransformRealToComplex(fft.get(), windowed.data(), out.data());
                for (int k = 0; k < n / 2; ++k)
                    sums[k] += out[k].re * out[k].re + out[k].im * out[k].im;
            }
        }
        // The overlap moves down, as a plain floor would do it.
        std::copy(x.begin() + step, x.end(), x.begin());
        std::copy(y.begin() + step, y.end(), y.begin());
        filled = n - step;
        ++segments;
    }
    std::printf("%ld segments, %g\n", segments, sums[n / 8]);
    return 0;
}
