#!/usr/bin/env python3
"""Times mbrgrid on the benchmark trees against wc -l and grep -c COPY.

    python3 bench/timing.py MBRGRID DIR [ROUNDS]

DIR holds the trees written by bench/generate.py. On the large tree each
round runs mbrgrid, `wc -l` and `grep -c COPY` once each, in an order that
rotates from round to round, on the same files with a warm page cache; every
command writes its output to a file. The figures are the medians over the
rounds: wall time, the largest peak resident memory, and the median of the
rounds' time ratios. The deep and wide trees and the 2 GiB file without a
line end are run with mbrgrid alone.

Peak memory comes from GNU time (%M): a child started straight from this
script would report the resident size of the Python process that forked it.

Exits with 1 when a command fails, 0 otherwise, whether or not the targets
are met.
"""

import glob
import os
import statistics
import subprocess
import sys
import tempfile
import time

GNU_TIME = "/usr/bin/time"

# Targets: (what, figure key, limit, unit); a figure meets its target when it
# is at most the limit (strictly below for the "<" ones).
TARGETS = [
    ("large tree, mbrgrid/wc", "large.ratio_wc", 2.0, "<=", ""),
    ("large tree, mbrgrid/grep", "large.ratio_grep", 0.8, "<=", ""),
    ("deep tree, mbrgrid wall time", "deep.ms", 50.0, "<", " ms"),
    ("wide tree, mbrgrid wall time", "wide.ms", 100.0, "<", " ms"),
    ("large tree, mbrgrid peak RSS", "large.rss", 8192, "<", " KiB"),
    ("deep tree, mbrgrid peak RSS", "deep.rss", 8192, "<", " KiB"),
    ("wide tree, mbrgrid peak RSS", "wide.rss", 8192, "<", " KiB"),
    ("2 GiB file, mbrgrid peak RSS", "huge.rss", 8192, "<", " KiB"),
]


def has_gnu_time():
    try:
        probe = subprocess.run([GNU_TIME, "--version"], capture_output=True, text=True)
    except OSError:
        return False
    return "GNU" in probe.stdout + probe.stderr


class Runner:
    def __init__(self, out_dir):
        self.out_dir = out_dir
        self.use_time = has_gnu_time()
        self.failures = []
        if not self.use_time:
            sys.stderr.write("note: GNU time (%s) not found; peak memory is not measured\n"
                             % GNU_TIME)

    def run(self, label, argv, cwd, out_name):
        """Runs argv once; returns (seconds, peak RSS in KiB or None)."""
        out_path = os.path.join(self.out_dir, out_name)
        rss_file = None
        command = argv
        if self.use_time:
            fd, rss_file = tempfile.mkstemp(dir=self.out_dir, suffix=".rss")
            os.close(fd)
            command = [GNU_TIME, "-f", "%M", "-o", rss_file] + argv
        with open(out_path, "wb") as out, open(out_path + ".err", "wb") as err:
            start = time.perf_counter()
            status = subprocess.call(command, cwd=cwd, stdout=out, stderr=err)
            seconds = time.perf_counter() - start
        rss = None
        if rss_file:
            with open(rss_file) as f:
                lines = f.read().split()
            os.unlink(rss_file)
            if lines and lines[-1].isdigit():
                rss = int(lines[-1])
        if status != 0:
            self.failures.append("%s exited with status %d (%s)" % (label, status, " ".join(argv[:3])))
        return seconds, rss


def warm(paths):
    for path in paths:
        with open(path, "rb") as f:
            while f.read(1 << 20):
                pass


def tree_files(tree):
    return sorted(glob.glob("src/*.cbl", root_dir=tree)) + sorted(
        glob.glob("cpy/*.cpy", root_dir=tree))


def check_output(path, tree):
    """Says so when mbrgrid's console output shows that it measured less."""
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    if "Internal Table Overflow" in text:
        print("  note: the member table overflowed in the %s tree" % tree)
    if "Output File Name" not in text:
        print("  note: mbrgrid wrote no matrix for the %s tree (see %s)" % (tree, path))


def ms(seconds):
    return "%.1f ms" % (seconds * 1000)


def kib(rss):
    return "n/a" if rss is None else "%.2f MiB" % (rss / 1024)


def time_large(runner, mbrgrid, data, rounds, figures):
    tree = os.path.join(data, "large")
    files = tree_files(tree)
    size = sum(os.path.getsize(os.path.join(tree, f)) for f in files)
    commands = [
        ("mbrgrid", [mbrgrid, "src/*.cbl", "cpy/*.cpy"]),
        ("wc -l", ["wc", "-l"] + files),
        ("grep -c COPY", ["grep", "-c", "COPY"] + files),
    ]
    warm(os.path.join(tree, f) for f in files)
    for i, (label, argv) in enumerate(commands):  # one untimed run each
        runner.run(label, argv, tree, "large-%d.out" % i)
    times = {label: [] for label, _ in commands}
    rss = {label: None for label, _ in commands}
    for r in range(rounds):
        for k in range(len(commands)):
            i = (r + k) % len(commands)
            label, argv = commands[i]
            seconds, peak = runner.run(label, argv, tree, "large-%d.out" % i)
            times[label].append(seconds)
            if peak is not None:
                rss[label] = max(rss[label] or 0, peak)
    print("large tree: %d files, %.1f MB, %d rounds, warm page cache"
          % (len(files), size / 1e6, rounds))
    print("  %-14s %12s %12s %12s" % ("command", "median", "min", "peak RSS"))
    for label, _ in commands:
        print("  %-14s %12s %12s %12s" % (label, ms(statistics.median(times[label])),
                                          ms(min(times[label])), kib(rss[label])))
    mine = times["mbrgrid"]
    ratio_wc = statistics.median(m / w for m, w in zip(mine, times["wc -l"]))
    ratio_grep = statistics.median(m / g for m, g in zip(mine, times["grep -c COPY"]))
    print("  mbrgrid/wc   %.2f   mbrgrid/grep %.2f   (medians of the per-round ratios)"
          % (ratio_wc, ratio_grep))
    print("  mbrgrid reads %.0f MB/s" % (size / 1e6 / statistics.median(mine)))
    check_output(os.path.join(runner.out_dir, "large-0.out"), "large")
    figures.update({"large.ratio_wc": ratio_wc, "large.ratio_grep": ratio_grep,
                    "large.rss": rss["mbrgrid"]})


def time_alone(runner, mbrgrid, data, name, rounds, figures):
    tree = os.path.join(data, name)
    files = tree_files(tree)
    warm(os.path.join(tree, f) for f in files)
    argv = [mbrgrid, "src/*.cbl", "cpy/*.cpy"]
    out = name + ".out"
    runner.run("mbrgrid", argv, tree, out)
    times, peak = [], None
    for _ in range(rounds):
        seconds, rss = runner.run("mbrgrid", argv, tree, out)
        times.append(seconds)
        if rss is not None:
            peak = max(peak or 0, rss)
    median = statistics.median(times)
    print("%s tree: %d files, %d runs: mbrgrid median %s, min %s, peak RSS %s"
          % (name, len(files), rounds, ms(median), ms(min(times)), kib(peak)))
    check_output(os.path.join(runner.out_dir, out), name)
    figures.update({name + ".ms": median * 1000, name + ".rss": peak})


def time_huge(runner, mbrgrid, data, figures):
    # Both patterns name the file: it is read in the program pass and again
    # in the copy pass, and the run ends normally.
    path = os.path.join(data, "huge", "noeol.cbl")
    seconds, rss = runner.run("mbrgrid", [mbrgrid, "huge/*.cbl", "huge/*.cbl"], data, "huge.out")
    size = os.path.getsize(path)
    print("huge file: %.1f GiB without a line end, read twice: mbrgrid %s (%.0f MB/s), peak RSS %s"
          % (size / 1024**3, ms(seconds), 2 * size / 1e6 / seconds, kib(rss)))
    figures["huge.rss"] = rss


def report_targets(figures):
    print("targets:")
    for what, key, limit, op, unit in TARGETS:
        value = figures.get(key)
        if value is None:
            print("  %-30s %10s   not measured" % (what, "n/a"))
            continue
        met = value <= limit if op == "<=" else value < limit
        shown = ("%.2f" % value) if not unit else ("%.1f%s" % (value, unit))
        print("  %-30s %10s   %s %g%s: %s" % (what, shown, op, limit, unit,
                                            "met" if met else "MISSED"))


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write("usage: timing.py MBRGRID DIR [ROUNDS]\n")
        return 2
    mbrgrid = os.path.abspath(argv[1])
    data = os.path.abspath(argv[2])
    rounds = int(argv[3]) if len(argv) == 4 else 7
    out_dir = os.path.join(data, "out")
    os.makedirs(out_dir, exist_ok=True)
    runner = Runner(out_dir)
    figures = {}
    floor = statistics.median(runner.run("true", ["true"], data, "true.out")[0] for _ in range(21))
    print("start-up floor: `true` under the same wrapper takes %s" % ms(floor))
    time_large(runner, mbrgrid, data, rounds, figures)
    time_alone(runner, mbrgrid, data, "deep", 3 * rounds, figures)
    time_alone(runner, mbrgrid, data, "wide", 3 * rounds, figures)
    time_huge(runner, mbrgrid, data, figures)
    report_targets(figures)
    for failure in sorted(set(runner.failures)):
        print("failed: " + failure)
    return 1 if runner.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
