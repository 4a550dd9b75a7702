/* A program of another project that uses the installed signal library: it prints the facts of a
 * recording and the strongest bin of its first channel. */
#include <quorel/quorel.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: quorel_client FILE SIZE\n");
        return 2;
    }
    const int32_t n = atoi(argv[2]);
    WavInfo info;
    QuorelWav wav = WavOpen(argv[1], &info);
    if (wav == 0) return 1;
    double *ch1 = calloc((size_t)n, sizeof *ch1);
    double *ch2 = calloc((size_t)n, sizeof *ch2);
    QuorelComplex *bins = calloc((size_t)(n + 1) / 2, sizeof *bins);
    double *magnitudes = calloc((size_t)(n + 1) / 2, sizeof *magnitudes);
    int status = 1;
    if (ch1 && ch2 && bins && magnitudes && WavReadReal(wav, ch1, ch2, n, 1) == n) {
        QuorelFFT fft = FFT_start(n);
        WinHanning(ch1, n);
        FFT_TransformRealToComplex(fft, ch1, bins);
        CalcComplexABS(bins, magnitudes, (n + 1) / 2);
        FFT_stop(fft);
        int32_t peak = 1;
        for (int32_t i = 2; i < (n + 1) / 2; ++i)
            if (magnitudes[i] > magnitudes[peak]) peak = i;
        printf("%u Hz, %u channels, %u frames; peak at %.1f Hz\n", info.Samplerate, info.Channels,
               info.Samples, (double)peak * info.Samplerate / n);
        status = 0;
    }
    WavClose(wav);
    free(ch1);
    free(ch2);
    free(bins);
    free(magnitudes);
    return status;
}
