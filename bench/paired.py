#!/usr/bin/python3
"""Whole-process runs of several commands in turn, for the end-to-end benchmark scripts.

    paired.py [--runs R] [--title TEXT] NAME=COMMAND [NAME=COMMAND ...]

One warm-up round of every command, then R rounds of each command in turn (A B A B ...), so
that a change of the machine's load falls on every command alike. Prints, per command, the
medians of its wall and CPU seconds (user + system of the process and the children it waited
for) and its peak resident memory, and against the first command the median, min and max of the
round-by-round ratios of CPU and of wall time ("median [min, max]"); with --floor NAME also the
first command's ratios to that command's; then the load average before and after.

A COMMAND is split as the shell would split it (no expansion). A NAME that starts with `@` is a
command that measures itself: the last line of its standard output starts with its CPU seconds
and peak KiB, which stand in for the process's own (its wall time stays the whole command's);
it is run again (up to three times in all) when it fails; the further fields of that line go to
the --json file. With --remove-outputs the file that a command's last word names is removed a
second before each of its runs (not timed), so that it writes a new file instead of replacing
one.
"""
import argparse
import json
import os
import shlex
import statistics
import subprocess
import sys
import time


def run_once(argv, reporting, remove_output=False):
    """wall-s, cpu-s, peak-KiB and the further fields a measuring command printed."""
    if remove_output and os.path.isfile(argv[-1]):
        os.unlink(argv[-1])
        time.sleep(1)
    for _ in range(3 if reporting else 1):
        start = time.monotonic()
        child = subprocess.Popen(argv, stdout=subprocess.PIPE if reporting else subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        out = child.stdout.read().decode() if reporting else ""
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.monotonic() - start
        if reporting:
            lines = [line for line in out.splitlines() if line.strip()]
            if os.waitstatus_to_exitcode(status) != 0 or not lines:
                continue
            fields = lines[-1].split()
            return wall, float(fields[0]), float(fields[1]), fields[2:]
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("failed: " + shlex.join(argv))
        return wall, usage.ru_utime + usage.ru_stime, float(usage.ru_maxrss), []
    sys.exit("failed three times over: " + shlex.join(argv))


def spread(values):
    return "%.2f [%.2f, %.2f]" % (statistics.median(values), min(values), max(values))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--title", default="")
    parser.add_argument("--floor", default="", metavar="NAME",
                        help="also print the first command's ratios to this one's")
    parser.add_argument("--json", default="", metavar="FILE",
                        help="write every round's figures there, by command name")
    parser.add_argument("--remove-outputs", action="store_true",
                        help="remove the file each command's last word names before each run")
    parser.add_argument("commands", nargs="+", metavar="NAME=COMMAND")
    args = parser.parse_args()
    commands = []
    for text in args.commands:
        name, _, command = text.partition("=")
        commands.append((name.lstrip("@"), shlex.split(command), name.startswith("@")))
    load_before = os.getloadavg()
    for _, argv, reporting in commands:  # the warm-up round
        run_once(argv, reporting, args.remove_outputs)
    rounds = [[run_once(argv, reporting, args.remove_outputs) for _, argv, reporting in commands]
              for _ in range(args.runs)]
    load_after = os.getloadavg()
    print("%-10s %-30s %8s %8s %9s %20s %20s" % ("size" if args.title else "", "command",
          "wall-s", "cpu-s", "peak-MiB", "cpu/first", "wall/first"))
    for k, (name, _, _) in enumerate(commands):
        walls = [r[k][0] for r in rounds]
        cpus = [r[k][1] for r in rounds]
        peak = max(r[k][2] for r in rounds) / 1024
        cpu_ratios = [r[k][1] / r[0][1] for r in rounds]
        wall_ratios = [r[k][0] / r[0][0] for r in rounds]
        print("%-10s %-30s %8.3f %8.3f %9.0f %20s %20s" % (
            args.title, name, statistics.median(walls), statistics.median(cpus), peak,
            spread(cpu_ratios), spread(wall_ratios)))
    names = [name for name, _, _ in commands]
    if args.json:
        with open(args.json, "w") as out:
            json.dump({name: [r[k] for r in rounds] for k, name in enumerate(names)}, out)
    if args.floor in names:
        k = names.index(args.floor)
        print("%-10s %-30s %8s %8s %9s %20s %20s" % (
            args.title, names[0] + " / " + args.floor, "", "", "",
            spread([r[0][1] / r[k][1] for r in rounds]),
            spread([r[0][0] / r[k][0] for r in rounds])))
    print("%-10s %d rounds in turn after one warm-up%s; load average %.1f %.1f %.1f before,"
          " %.1f %.1f %.1f after" % ((args.title, args.runs,
                                      ", outputs removed first" if args.remove_outputs else "")
                                     + load_before + load_after))


if __name__ == "__main__":
    main()
