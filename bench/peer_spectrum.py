#!/usr/bin/python3
"""The same analysis as `wavspec PATH -F -N SIZE`, written the way a numpy user would: read one
block, transform both channels, and write the data-log lines, the range sums and the summary.
It is the peer that bench/e2e times against wavspec; its rounding of exact halves follows
Python's (half to even), so its text may differ from wavspec's in the last digit."""
import sys

import numpy as np
import soundfile as sf


def main():
    path, size = sys.argv[1], int(sys.argv[2])
    data, rate = sf.read(path, frames=size, dtype="float64", always_2d=True)
    if data.shape[0] < size:
        sys.exit(f"Can't read {size} samles")
    ch1, ch2 = data[:, 0], data[:, 1 if data.shape[1] > 1 else 0]
    bins = (size + 1) // 2
    spec1, spec2 = np.fft.rfft(ch1)[:bins], np.fft.rfft(ch2)[:bins]
    a1, a2 = np.abs(spec1), np.abs(spec2)
    p1, p2 = np.angle(spec1), np.angle(spec2)
    scale = bins * 0.01
    freq = rate / size * np.arange(bins)
    deg = 57.29577951308232
    strong = np.nonzero((a1[1:] > scale * 1e-6) | (a2[1:] > scale * 1e-6))[0] + 1
    with open(path + ".py.txt", "w", buffering=1 << 20) as out:
        for i in strong:
            out.write("%6d: F=%11.4f A1=%11.6f A2=%11.6f Fi1=%10.5f Fi2=%10.5f dFi=%10.5f\n" % (
                i, freq[i], a1[i] / scale, a2[i] / scale, p1[i] * deg, p2[i] * deg,
                (p2[i] - p1[i]) * deg))
        length = bins // 8
        for end in range(length, bins, length):
            s1 = a1[end - length + 1:end + 1].sum() / bins * 100
            s2 = a2[end - length + 1:end + 1].sum() / bins * 100
            out.write("%5d: F=%11.4f sum1=%11.6f sum2=%11.6f  sum=%11.6f\n" % (
                end, freq[end], s1, s2, s1 + s2))
        walk1, walk2 = a1[1:], a2[1:]
        out.write("\nFFTsize=%d   Windows:No\n" % size)
        out.write("FFT:  CONST1=%11.6f   CONST2=%11.6f \n" % (a1[0] / size * 100, a2[0] / size * 100))
        out.write("FFT:  SUM1=%11.6f     SUM2=%11.6f \n" % (walk1.sum() / scale, walk2.sum() / scale))
        cross = (walk1 * walk2 * np.cos(p2[1:] - p1[1:])).sum()
        out.write("FFT:  PW=%11.6f\n" % (cross / (bins * bins) / 2))
        k1, k2 = int(np.argmax(walk1)) + 1, int(np.argmax(walk2)) + 1
        out.write("FFT:  Fmax1=%8.2f  Amax1=%11.6f  Fmax2=%8.2f  Amax2=%11.6f\n" % (
            freq[k1], a1[k1] / scale, freq[k2], a2[k2] / scale))


if __name__ == "__main__":
    main()
