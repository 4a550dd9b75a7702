#!/usr/bin/python3
"""wavspec-measure against scipy.signal on generated signals, to 1e-9 relative.

Usage: scipy_agreement.py PROGRAM

Each row of CASES runs the program on a generated 64-bit float WAV (so that both sides read the
same doubles) and compares one CSV column with what scipy computes of the same samples. Noise
with a tone fills every bin, so that a window or a scale that is wrong anywhere shows.
"""
import io
import subprocess
import sys
import tempfile

import numpy as np
import scipy.io.wavfile
import scipy.signal

RATE = 48000
FRAMES = 20000
TOLERANCE = 1e-9


def Signals():
    rng = np.random.default_rng(26)
    t = np.arange(FRAMES) / RATE
    x = 0.1 * rng.standard_normal(FRAMES) + 0.3 * np.sin(2 * np.pi * 1000 * t)
    # Channel 2: channel 1 through a short filter, plus its own noise, so that the coherence
    # lies between 0 and 1 and H has a phase.
    y = scipy.signal.lfilter([0.5, 0.3, -0.2], [1.0], x) + 0.05 * rng.standard_normal(FRAMES)
    return np.stack([x, y], axis=1)


WINDOWS = [("hann", "hann"), ("hamming", "hamming"), ("blackman-harris", "blackmanharris"),
           ("flat-top", "flattop"), ("kaiser", ("kaiser", 20.0)), ("rectangular", "boxcar")]


def AverageCases():
    cases = []
    for name, window in WINDOWS:
        for scale in ("density", "spectrum"):
            cases.append((f"average {name} {scale}", name, scale, "mean", window))
    cases.append(("average median", "hann", "density", "median", "hann"))
    cases.append(("average peak", "hann", "spectrum", "peak", "hann"))
    return cases


def Expected(samples, window, scale, average, segment, overlap):
    if average == "peak":
        _, _, segments = scipy.signal.spectrogram(samples.T, RATE, window=window, nperseg=segment,
                                                  noverlap=overlap, detrend=False, scaling=scale,
                                                  mode="psd")
        return segments.max(axis=-1)
    _, powers = scipy.signal.welch(samples.T, RATE, window=window, nperseg=segment,
                                   noverlap=overlap, detrend=False, scaling=scale, average=average)
    return powers


def Run(program, args):
    done = subprocess.run([program] + args, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{args}: status {done.returncode}: {done.stderr}")
    return np.genfromtxt(io.StringIO(done.stdout), delimiter=",", names=True)


def Worst(actual, expected):
    actual = np.asarray(actual, dtype=float)
    expected = np.asarray(expected)
    scale = np.maximum(np.abs(expected), np.max(np.abs(expected)) * 1e-12)
    return float(np.max(np.abs(actual - expected) / scale))


def main():
    program = sys.argv[1]
    samples = Signals()
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        path = folder + "/noise.wav"
        scipy.io.wavfile.write(path, RATE, samples)
        segment, percent = 1000, "37.5"
        overlap = 375
        for label, name, scale, average, window in AverageCases():
            data = Run(program, ["average", "-N", str(segment), "--overlap", percent, "-W", name,
                                 "--scale", scale, "--average", average, "-o", "-", path])
            expected = Expected(samples, window, scale, average, segment, overlap)
            worst = max(Worst(data["power1"], expected[0]), Worst(data["power2"], expected[1]))
            failed += Report(label, worst)
        failed += ResponseCases(program, path, samples)
    return 1 if failed else 0


def ResponseCases(program, path, samples):
    failed = 0
    x, y = samples[:, 0], samples[:, 1]
    for name, window in WINDOWS[:3]:
        data = Run(program, ["response", "-N", "1024", "-W", name, "-o", "-", path])
        _, pxy = scipy.signal.csd(x, y, RATE, window=window, nperseg=1024, detrend=False)
        _, pxx = scipy.signal.welch(x, RATE, window=window, nperseg=1024, detrend=False)
        _, coherence = scipy.signal.coherence(x, y, RATE, window=window, nperseg=1024,
                                              detrend=False)
        h = pxy / pxx
        failed += Report(f"response H1 real {name}", Worst(data["h_re"], h.real))
        failed += Report(f"response H1 imaginary {name}", Worst(data["h_im"], h.imag))
        failed += Report(f"response coherence {name}", Worst(data["coherence"], coherence))
    return failed


def Report(label, worst):
    good = worst <= TOLERANCE
    print(f"{'ok  ' if good else 'FAIL'} {label}: worst relative difference {worst:.3g}")
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
