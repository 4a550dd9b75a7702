#!/usr/bin/python3
"""wavspec-plot's CSV and JSON as common readers take them.

Usage: csv_readers.py WAVSPEC WAVSPEC_PLOT

Each row of CASES analyses a generated recording with wavspec, exports its report as CSV and
JSON, and reads the CSV back three ways: the comment block as "# name: value" lines, the table
with Python's csv module after the block, and numpy.loadtxt skipping the block's six lines and
the header row. All three must agree with each other and with the JSON's settings and bins.
"""
import csv
import itertools
import json
import os
import subprocess
import sys
import tempfile

import numpy as np
import scipy.io.wavfile

RATE = 48000
FRAMES = 96000

# name, FFT size, wavspec's -W, the window the report names
CASES = [
    ("hanning 4096", 4096, "hanning", "Hanning"),
    ("no window 1024", 1024, "none", "Unknown (No windows function)"),
]


def Recording(path):
    t = np.arange(FRAMES) / RATE
    left = 0.5 * np.sin(2 * np.pi * 1000 * t)
    right = 0.25 * np.sin(2 * np.pi * 3000 * t + 0.5)
    samples = np.stack([left, right], axis=1)
    scipy.io.wavfile.write(path, RATE, (samples * 32767).astype(np.int16))


def Run(args):
    done = subprocess.run(args, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{args}: status {done.returncode}: {done.stdout}{done.stderr}")


def Check(folder, name, size, option, window):
    wav = os.path.join(folder, "tone.wav")
    Recording(wav)
    Run([sys.argv[1], wav, "-F", "-N", str(size), "-W", option])
    report = wav + ".txt"
    table = os.path.join(folder, "tone.csv")
    numbers = os.path.join(folder, "tone.json")
    Run([sys.argv[2], report, table])
    Run([sys.argv[2], report, numbers])

    with open(table, newline="", encoding="utf-8") as lines:
        block = [line for line in lines if line.startswith("#")]
    comments = dict(line[2:].rstrip("\n").split(": ", 1) for line in block)
    seconds = size / RATE
    expected = {
        "file": wav,
        "rate": f"{RATE} Hz",
        "size": str(size),
        "window": window,
        "start": "frame 0 (0.000 s)",
        "frames": f"{size} of {FRAMES} frames (0.000-{seconds:.3f} s of {FRAMES / RATE:.3f} s)",
    }
    failures = []
    if comments != expected:
        failures.append(f"comments {comments}, want {expected}")

    with open(table, newline="", encoding="utf-8") as lines:
        rows = list(csv.DictReader(itertools.dropwhile(lambda l: l.startswith("#"), lines)))
    loaded = np.loadtxt(table, delimiter=",", skiprows=len(block) + 1, ndmin=2)
    with open(numbers, encoding="utf-8") as text:
        document = json.load(text)
    bins = document["bins"]
    if not (len(rows) == loaded.shape[0] == len(bins) > 10 and loaded.shape[1] == 9):
        failures.append(f"rows: csv {len(rows)}, numpy {loaded.shape}, json {len(bins)}")
    elif not all(int(row["bin"]) == b["bin"] == int(n) for row, b, n in zip(rows, bins, loaded[:, 0])):
        failures.append("the bins differ between the readers")

    settings = document["settings"]
    facts = (settings["file"], settings["sample_rate_hz"], settings["fft_size"],
             settings["window"], settings["start_frame"], settings["frames"],
             settings["file_frames"])
    if facts != (wav, RATE, size, window, 0, size, FRAMES):
        failures.append(f"json settings {facts}")
    return [f"{name}: {failure}" for failure in failures]


def main():
    failures = []
    for name, size, option, window in CASES:
        with tempfile.TemporaryDirectory() as folder:
            failures += Check(folder, name, size, option, window)
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(CASES) - len({f.split(':')[0] for f in failures})} of {len(CASES)} cases agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
