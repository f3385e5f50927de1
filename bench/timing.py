#!/usr/bin/env python3
"""Times mbrgrid on the benchmark trees against reading the same files.

    python3 bench/timing.py MBRGRID DIR [ROUNDS] [--baseline OLD_MBRGRID]

DIR holds the trees written by bench/generate.py. Each tree's commands run
in rounds, once each a round, in an order that rotates from round to round,
on the same files with a warm page cache; every command writes its output to
a file. The yardsticks are `cat` of the tree's files, one process
(`find ... -print0 | xargs -0 cat > /dev/null`), and the same files read by
as many `cat` processes as there are cores (`xargs -0 -P N -n K cat`), and on
the large tree also `wc -l` and `grep -c COPY`. The figures are the medians
over the rounds: wall time, the largest peak resident memory, and the median
of the rounds' time ratios.

- large: the default run (default jobs and --jobs 1), --modern, and with
  --baseline the default run of another binary (an older build);
- mixed: the default run and --modern;
- free: --modern (auto, which finds the free form) with the default jobs and
  --jobs 1, beside --jobs 1 --modern on large for the cost per byte;
- shop: --modern --format pairs -o FILE with the default jobs and --jobs 1
  (csv when the binary has no pairs output yet), and the same with --jobs 1
  on the 300-program slice for the growth of the cost per byte;
- deep and wide: mbrgrid alone; huge: the 2 GiB file without a line end.

A figure whose options the binary refuses (status 1, the option named on
stderr) is left out and its targets are shown as not measured.

Peak memory comes from GNU time (%M): a child started straight from this
script would report the resident size of the Python process that forked it.

Exits with 1 when a command fails, 0 otherwise, whether or not the targets
are met.
"""

import glob
import math
import os
import shlex
import statistics
import subprocess
import sys
import tempfile
import time

GNU_TIME = "/usr/bin/time"

# Targets: (what, figure key, limit, comparison, unit, where it comes from);
# a figure meets its target when it is at most the limit (strictly below for
# the "<" ones).
TARGETS = [
    ("large, mbrgrid / wc -l", "large.ratio_wc", 2.0, "<=", "", "bench"),
    ("large, mbrgrid / grep -c COPY", "large.ratio_grep", 0.8, "<=", "", "bench"),
    ("large, default run / cat", "large.default_cat", 0.4, "<=", "", "issue 15"),
    ("large, --jobs 1 / cat", "large.jobs1_cat", 1.35, "<=", "", "issue 15"),
    ("large, default run / old binary", "large.default_old", 1.05, "<=", "", "issue 12"),
    ("large, --modern / default run", "large.modern_default", 1.3, "<=", "", "issue 12"),
    ("free, s/byte against large's", "free.per_byte_large", 1.0, "<=", "", "issue 24"),
    ("shop, default jobs / cat", "shop.default_cat", 0.3, "<=", "", "issue 15"),
    ("shop, --jobs 1 / cat", "shop.jobs1_cat", 1.5, "<=", "", "issue 15"),
    ("growth, s/byte shop / slice", "shop.growth", 1.3, "<=", "", "issue 15"),
    ("shop, peak RSS", "shop.rss", 131072, "<=", " KiB", "issue 15"),
    ("shop, --member NONE -o - / cat xN", "shop.none_catn", 2.0, "<=", "", "issue 27"),
    ("shop, pairs -o - / cat xN", "shop.stdout_catn", 3.0, "<=", "", "issue 27"),
    ("shop, (-o FILE - -o -) / dd", "shop.save_dd", 1.2, "<=", "", "issue 27"),
    ("shop, --jobs 1 pairs / cat", "shop.jobs1_cat", 1.3, "<=", "", "issue 27"),
    ("shop, peak RSS, default jobs", "shop.rss_default", 98304, "<=", " KiB", "issue 27"),
    ("large, default run / cat", "large.default_cat", 0.25, "<=", "", "issue 27"),
    ("large, --jobs 1 / cat", "large.jobs1_cat", 1.25, "<=", "", "issue 27"),
    ("cache, repeat NONE -o - / find", "cache.none_find", 2.0, "<=", "", "issue 35"),
    ("cache, repeat pairs / no cache", "cache.repeat_plain", 0.4, "<=", "", "issue 35"),
    ("cache, one member changed / none", "cache.one_none", 1.1, "<=", "", "issue 35"),
    ("cache, first run / no cache", "cache.first_plain", 1.1, "<=", "", "issue 35"),
    ("cache, peak RSS repeat / no cache", "cache.rss_plain", 1.0, "<=", "", "issue 35"),
    ("deep, wall time", "deep.ms", 50.0, "<", " ms", "bench"),
    ("wide, wall time", "wide.ms", 100.0, "<", " ms", "bench"),
    ("large, peak RSS", "large.rss", 8192, "<", " KiB", "bench"),
    ("deep, peak RSS", "deep.rss", 8192, "<", " KiB", "bench"),
    ("wide, peak RSS", "wide.rss", 8192, "<", " KiB", "bench"),
    ("2 GiB file, peak RSS", "huge.rss", 8192, "<", " KiB", "bench"),
]


def has_gnu_time():
    try:
        probe = subprocess.run([GNU_TIME, "--version"], capture_output=True, text=True)
    except OSError:
        return False
    return "GNU" in probe.stdout + probe.stderr


def cores():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


class Runner:
    def __init__(self, out_dir):
        self.out_dir = out_dir
        self.use_time = has_gnu_time()
        self.failures = []
        if not self.use_time:
            sys.stderr.write("note: GNU time (%s) not found; peak memory is not measured\n"
                             % GNU_TIME)

    def run(self, label, argv, cwd, out_name, check=True):
        """Runs argv once; returns (seconds, peak RSS in KiB or None, status).
        An out_name ending in ".null" sends standard output to /dev/null, as
        `> /dev/null` would; standard error still goes to a file."""
        out_path = os.path.join(self.out_dir, out_name)
        rss_file = None
        command = argv
        if self.use_time:
            fd, rss_file = tempfile.mkstemp(dir=self.out_dir, suffix=".rss")
            os.close(fd)
            command = [GNU_TIME, "-f", "%M", "-o", rss_file] + argv
        out_target = os.devnull if out_name.endswith(".null") else out_path
        with open(out_target, "wb") as out, open(out_path + ".err", "wb") as err:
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
        if status != 0 and check:
            self.failures.append("%s exited with status %d (%s)" % (label, status, " ".join(argv[:3])))
        return seconds, rss, status


def warm(tree):
    for path in tree_files(tree):
        with open(os.path.join(tree, path), "rb") as f:
            while f.read(1 << 20):
                pass


def tree_files(tree):
    return sorted(glob.glob("src/*.cbl", root_dir=tree)) + sorted(
        glob.glob("cpy/*.cpy", root_dir=tree))


def tree_bytes(tree):
    return sum(os.path.getsize(os.path.join(tree, f)) for f in tree_files(tree))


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


# --------------------------------------------------------------------------
# Which options the binary takes.


def refuses(runner, mbrgrid, data, options):
    """True when mbrgrid rejects options as a wrong command line (status 1
    and the option named on stderr), or takes them for something else and
    does not write the output named by -o, as a build from before the
    options does. Tried on the deep tree."""
    tree = os.path.join(data, "deep")
    out = os.path.join(runner.out_dir, "probe.out")
    if os.path.exists(out):
        os.unlink(out)
    _, _, status = runner.run("probe", [mbrgrid] + options + ["-o", out, "src/*.cbl", "cpy/*.cpy"],
                              tree, "probe.console", check=False)
    with open(os.path.join(runner.out_dir, "probe.console.err"), "rb") as f:
        err = f.read().decode("latin-1").lower()
    if status == 1 and ("unknown" in err or "format" in err or "option" in err):
        return True
    return not os.path.exists(out)


def pairs_output(runner, mbrgrid, data):
    """Whether --format pairs writes something of its own: accepted, and not
    the csv matrix a parser that knows the name but not the format writes."""
    if refuses(runner, mbrgrid, data, ["--modern", "--format", "pairs"]):
        return False, "refused"
    tree = os.path.join(data, "deep")
    outputs = []
    for fmt in ("pairs", "csv"):
        out = os.path.join(runner.out_dir, "probe.%s" % fmt)
        if os.path.exists(out):
            os.unlink(out)
        runner.run("probe", [mbrgrid, "--modern", "--format", fmt, "-o", out,
                             "src/*.cbl", "cpy/*.cpy"], tree, "probe.console", check=False)
        try:
            with open(out, "rb") as f:
                # The title line names the output file; compare what follows.
                outputs.append(f.read().split(b"\n", 1)[-1])
        except OSError:
            outputs.append(None)
    if outputs[0] is None:
        return False, "wrote nothing"
    if outputs[0] == outputs[1]:
        return False, "accepted, but writes the csv matrix"
    return True, ""


# --------------------------------------------------------------------------
# Rounds of commands on one tree.


class Group:
    """Commands timed together on one tree, interleaved round by round."""

    def __init__(self, runner, data, name):
        self.runner = runner
        self.data = data
        self.name = name
        self.tree = os.path.join(data, name)
        self.commands = []  # (label, argv, cwd)
        self.times = {}
        self.rss = {}
        self.to_null = set()  # labels whose standard output goes to /dev/null
        self.warmups = {}  # labels run untimed more than once before the rounds

    def add(self, label, argv, tree=None, to_null=False, warmups=1):
        self.commands.append((label, argv, tree or self.tree))
        if to_null:
            self.to_null.add(label)
        if warmups > 1:
            self.warmups[label] = warmups

    def add_cat(self, tree=None):
        """cat of the tree's files, one process and one per core."""
        tree = tree or self.tree
        suffix = "" if tree == self.tree else " (%s)" % os.path.basename(tree)
        files = len(tree_files(tree))
        n = cores()
        k = max(1, math.ceil(files / n))
        find = ("{ find src -maxdepth 1 -type f -name '*.cbl' -print0;"
                " find cpy -maxdepth 1 -type f -name '*.cpy' -print0; }")
        self.add("cat" + suffix, ["sh", "-c", find + " | xargs -0 cat > /dev/null"], tree)
        self.add("cat x%d%s" % (n, suffix),
                 ["sh", "-c", find + " | xargs -0 -P %d -n %d cat > /dev/null" % (n, k)], tree)

    def run(self, rounds):
        for tree in sorted({cwd for _, _, cwd in self.commands}):
            warm(tree)
        for i, (label, argv, cwd) in enumerate(self.commands):  # one untimed run each
            for w in range(self.warmups.get(label, 1)):
                if w > 0:
                    time.sleep(0.1)  # past the clock's resolution since the last write
                self.runner.run(label, argv, cwd, self.out(i))
        self.times = {label: [] for label, _, _ in self.commands}
        self.rss = {label: None for label, _, _ in self.commands}
        for r in range(rounds):
            for k in range(len(self.commands)):
                i = (r + k) % len(self.commands)
                label, argv, cwd = self.commands[i]
                seconds, peak, _ = self.runner.run(label, argv, cwd, self.out(i))
                self.times[label].append(seconds)
                if peak is not None:
                    self.rss[label] = max(self.rss[label] or 0, peak)

    def out(self, i):
        null = self.commands[i][0] in self.to_null
        return "%s-%d.out%s" % (self.name, i, ".null" if null else "")

    def median(self, label):
        return statistics.median(self.times[label])

    def ratio(self, a, b):
        """The median of the per-round ratios a / b."""
        if a not in self.times or b not in self.times:
            return None
        return statistics.median(x / y for x, y in zip(self.times[a], self.times[b]))

    def difference_ratio(self, a, b, c):
        """The median of the per-round ratios (a - b) / c."""
        if any(label not in self.times for label in (a, b, c)):
            return None
        return statistics.median((x - y) / z for x, y, z in
                                 zip(self.times[a], self.times[b], self.times[c]))

    def show(self, rounds):
        files = tree_files(self.tree)
        print("%s tree: %d files, %.1f MB, %d rounds, warm page cache"
              % (self.name, len(files), tree_bytes(self.tree) / 1e6, rounds))
        print("  %-36s %11s %11s %11s" % ("command", "median", "min", "peak RSS"))
        for label, argv, _ in self.commands:
            shown = None if argv[0] == "sh" else self.rss[label]
            print("  %-36s %11s %11s %11s" % (label, ms(self.median(label)),
                                               ms(min(self.times[label])), kib(shown)))
        for i, (label, argv, _) in enumerate(self.commands):
            if label.startswith("mbrgrid") or label.startswith("old"):
                check_output(os.path.join(self.runner.out_dir, self.out(i)), self.name)
                break

    def show_ratio(self, text, a, b):
        value = self.ratio(a, b)
        if value is not None:
            print("  %-44s %.2f" % (text, value))
        return value


def time_large(runner, mbrgrid, data, rounds, figures, options, baseline):
    group = Group(runner, data, "large")
    n = cores()
    group.add("mbrgrid", [mbrgrid, "src/*.cbl", "cpy/*.cpy"])
    if options["jobs"]:
        group.add("mbrgrid --jobs 1", [mbrgrid, "--jobs", "1", "src/*.cbl", "cpy/*.cpy"])
    if options["modern"]:
        group.add("mbrgrid --modern", [mbrgrid, "--modern", "src/*.cbl", "cpy/*.cpy"])
    if baseline:
        group.add("old mbrgrid", [baseline, "src/*.cbl", "cpy/*.cpy"])
    group.add("wc -l", ["wc", "-l"] + tree_files(group.tree))
    group.add("grep -c COPY", ["grep", "-c", "COPY"] + tree_files(group.tree))
    group.add_cat()
    group.run(rounds)
    group.show(rounds)
    cat_n = "cat x%d" % n
    figures.update({
        "large.ratio_wc": group.show_ratio("mbrgrid / wc -l", "mbrgrid", "wc -l"),
        "large.ratio_grep": group.show_ratio("mbrgrid / grep -c COPY", "mbrgrid", "grep -c COPY"),
        "large.default_cat": group.show_ratio("mbrgrid / cat", "mbrgrid", "cat"),
        "large.jobs1_cat": group.show_ratio("mbrgrid --jobs 1 / cat", "mbrgrid --jobs 1", "cat"),
        "large.modern_default": group.show_ratio("mbrgrid --modern / mbrgrid", "mbrgrid --modern",
                                                 "mbrgrid"),
        "large.default_old": group.show_ratio("mbrgrid / old mbrgrid", "mbrgrid", "old mbrgrid"),
        "large.rss": group.rss["mbrgrid"],
    })
    group.show_ratio("mbrgrid / %s" % cat_n, "mbrgrid", cat_n)
    group.show_ratio("mbrgrid --jobs 1 / %s" % cat_n, "mbrgrid --jobs 1", cat_n)
    group.show_ratio("%s / cat" % cat_n, cat_n, "cat")
    print("  mbrgrid reads %.0f MB/s" % (tree_bytes(group.tree) / 1e6 / group.median("mbrgrid")))


def time_mixed(runner, mbrgrid, data, rounds, figures, options):
    group = Group(runner, data, "mixed")
    n = cores()
    group.add("mbrgrid", [mbrgrid, "src/*.cbl", "cpy/*.cpy"])
    if options["modern"]:
        group.add("mbrgrid --modern", [mbrgrid, "--modern", "src/*.cbl", "cpy/*.cpy"])
    group.add_cat()
    group.run(rounds)
    group.show(rounds)
    figures["mixed.modern_default"] = group.show_ratio(
        "mbrgrid --modern / mbrgrid", "mbrgrid --modern", "mbrgrid")
    group.show_ratio("mbrgrid / cat", "mbrgrid", "cat")
    group.show_ratio("mbrgrid --modern / cat", "mbrgrid --modern", "cat")
    group.show_ratio("cat x%d / cat" % n, "cat x%d" % n, "cat")


def time_free(runner, mbrgrid, data, rounds, figures, options):
    if not options["source_format"]:
        print("free tree: not timed, the binary has no --source-format")
        return
    group = Group(runner, data, "free")
    large = os.path.join(data, "large")
    group.add("mbrgrid --modern", [mbrgrid, "--modern", "src/*.cbl", "cpy/*.cpy"])
    group.add("mbrgrid --jobs 1 --modern", [mbrgrid, "--jobs", "1", "--modern", "src/*.cbl",
                                            "cpy/*.cpy"])
    group.add("mbrgrid --jobs 1 --modern (large)", [mbrgrid, "--jobs", "1", "--modern",
                                                    "src/*.cbl", "cpy/*.cpy"], large)
    group.add_cat()
    group.run(rounds)
    group.show(rounds)
    # The scan of a byte of free form against a byte of fixed form: the same
    # programs, without the sequence and identification areas.
    ratio = group.ratio("mbrgrid --jobs 1 --modern", "mbrgrid --jobs 1 --modern (large)")
    if ratio is not None:
        ratio *= tree_bytes(large) / tree_bytes(group.tree)
        print("  %-44s %.2f" % ("s/byte, free --jobs 1 / large --jobs 1", ratio))
    figures["free.per_byte_large"] = ratio
    group.show_ratio("mbrgrid --modern / cat", "mbrgrid --modern", "cat")


def time_shop(runner, mbrgrid, data, rounds, figures, options):
    if not options["modern"]:
        print("shop tree: not timed, the binary has no --modern")
        return
    group = Group(runner, data, "shop")
    slice_tree = os.path.join(data, "shop-slice")
    n = cores()
    run = [mbrgrid, "--modern"]
    if options["pairs"]:
        run += ["--format", "pairs"]
        what = "--modern --format pairs -o FILE"
    else:
        what = "--modern -o FILE (csv: %s)" % options["pairs_why"]
    print("shop tree: timing mbrgrid %s" % what)
    shop_out = os.path.join(runner.out_dir, "shop.matrix")
    slice_out = os.path.join(runner.out_dir, "shop-slice.matrix")
    patterns = ["src/*.cbl", "cpy/*.cpy"]
    group.add("mbrgrid", run + ["-o", shop_out] + patterns)
    if options["jobs"]:
        group.add("mbrgrid --jobs 1", run + ["--jobs", "1", "-o", shop_out] + patterns)
        group.add("mbrgrid --jobs 1 (slice)",
                  run + ["--jobs", "1", "-o", slice_out] + patterns, slice_tree)
    else:
        group.add("mbrgrid (slice)", run + ["-o", slice_out] + patterns, slice_tree)
    if options["pairs"]:
        group.add("mbrgrid -o - >/dev/null", run + ["-o", "-"] + patterns, to_null=True)
        # dd writes as many bytes as the pairs, made durable, in the same
        # folder: the floor of a careful save.
        runner.run("mbrgrid", run + ["-o", shop_out] + patterns, group.tree, "shop-size.out")
        megabytes = max(1, math.ceil(os.path.getsize(shop_out) / (1 << 20)))
        group.add("dd conv=fsync", ["dd", "if=/dev/zero", "of=" + os.path.join(
            runner.out_dir, "dd.out"), "bs=1M", "count=%d" % megabytes, "conv=fsync"])
    if options["member"]:
        group.add("mbrgrid --member NONE -o -",
                  [mbrgrid, "--modern", "--member", "NONE", "-o", "-"] + patterns, to_null=True)
    group.add_cat()
    group.add("cat (slice)", ["sh", "-c", "{ find src -maxdepth 1 -type f -name '*.cbl' -print0;"
                              " find cpy -maxdepth 1 -type f -name '*.cpy' -print0; }"
                              " | xargs -0 cat > /dev/null"], slice_tree)
    group.run(rounds)
    group.show(rounds)
    print("  shop-slice tree: %d files, %.1f MB" % (len(tree_files(slice_tree)),
                                                    tree_bytes(slice_tree) / 1e6))
    cat_n = "cat x%d" % n
    figures["shop.default_cat"] = group.show_ratio("mbrgrid / cat", "mbrgrid", "cat")
    figures["shop.jobs1_cat"] = group.show_ratio("mbrgrid --jobs 1 / cat", "mbrgrid --jobs 1",
                                                 "cat")
    group.show_ratio("mbrgrid / %s" % cat_n, "mbrgrid", cat_n)
    group.show_ratio("%s / cat" % cat_n, cat_n, "cat")
    one, sliced = (("mbrgrid --jobs 1", "mbrgrid --jobs 1 (slice)") if options["jobs"]
                   else ("mbrgrid", "mbrgrid (slice)"))
    scale = tree_bytes(slice_tree) / tree_bytes(group.tree)
    growth = group.ratio(one, sliced)
    if growth is not None:
        growth *= scale
        print("  %-44s %.2f" % ("s/byte, shop / slice (%s)" % one[8:].strip(), growth))
    cat_growth = group.ratio("cat", "cat (slice)") * scale
    print("  %-44s %.2f" % ("s/byte, shop / slice (cat)", cat_growth))
    figures["shop.growth"] = growth
    peaks = [group.rss[label] for label in ("mbrgrid", "mbrgrid --jobs 1")
             if group.rss.get(label) is not None]
    figures["shop.rss"] = max(peaks) if peaks else None
    figures["shop.rss_default"] = group.rss.get("mbrgrid")
    figures["shop.none_catn"] = group.show_ratio("mbrgrid --member NONE -o - / %s" % cat_n,
                                                 "mbrgrid --member NONE -o -", cat_n)
    figures["shop.stdout_catn"] = group.show_ratio("mbrgrid -o - / %s" % cat_n,
                                                   "mbrgrid -o - >/dev/null", cat_n)
    save = group.difference_ratio("mbrgrid", "mbrgrid -o - >/dev/null", "dd conv=fsync")
    if save is not None:
        print("  %-44s %.2f" % ("(mbrgrid -o FILE - mbrgrid -o -) / dd", save))
    figures["shop.save_dd"] = save
    group.show_ratio("mbrgrid --jobs 1 / %s" % cat_n, "mbrgrid --jobs 1", cat_n)
    time_cold(runner, group, [label for label in ("mbrgrid", "mbrgrid --member NONE -o -")
                              if label in group.times], cat_n)


def can_drop_caches():
    return os.environ.get("COLD", "1") != "0" and os.access("/proc/sys/vm/drop_caches", os.W_OK)


def drop_caches():
    os.sync()
    with open("/proc/sys/vm/drop_caches", "w") as f:
        f.write("3\n")


def time_cold(runner, group, labels, cat_n):
    """The same commands each after dropping the page cache, against cat xN
    cold, without targets. Dropping the cache slows everything else on the
    machine for a moment: COLD=0 leaves it out; COLD_ROUNDS=N sets the rounds
    (default 3)."""
    if not can_drop_caches():
        print("  cold page cache: not measured (cannot drop the caches here)")
        return
    rounds = int(os.environ.get("COLD_ROUNDS", "3"))
    chosen = labels + [cat_n]
    times = {label: [] for label in chosen}
    for _ in range(rounds):
        for label, argv, cwd in group.commands:
            if label not in times:
                continue
            drop_caches()
            i = [c[0] for c in group.commands].index(label)
            times[label].append(runner.run(label, argv, cwd, group.out(i))[0])
    print("  cold page cache, %d rounds (medians):" % rounds)
    for label in chosen:
        print("    %-42s %11s" % (label, ms(statistics.median(times[label]))))
    for label in labels:
        value = statistics.median(x / y for x, y in zip(times[label], times[cat_n]))
        print("    %-42s %.2f" % ("%s / %s, cold" % (label, cat_n), value))


def time_alone(runner, mbrgrid, data, name, rounds, figures):
    tree = os.path.join(data, name)
    files = tree_files(tree)
    warm(tree)
    argv = [mbrgrid, "src/*.cbl", "cpy/*.cpy"]
    out = name + ".out"
    runner.run("mbrgrid", argv, tree, out)
    times, peak = [], None
    for _ in range(rounds):
        seconds, rss, _ = runner.run("mbrgrid", argv, tree, out)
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
    seconds, rss, _ = runner.run("mbrgrid", [mbrgrid, "huge/*.cbl", "huge/*.cbl"], data,
                                 "huge.out")
    size = os.path.getsize(path)
    print("huge file: %.1f GiB without a line end, read twice: mbrgrid %s (%.0f MB/s), peak RSS %s"
          % (size / 1024**3, ms(seconds), 2 * size / 1e6 / seconds, kib(rss)))
    figures["huge.rss"] = rss


def time_cache(runner, mbrgrid, data, rounds, figures, options):
    """The scan cache on the shop: repeat runs against a find that prints
    each file's size and time, and against the same run without the cache;
    one member changed, and a first run that writes the cache."""
    if not (options["cache"] and options["modern"] and options["member"]):
        print("shop tree, --cache: not timed, the binary has no --cache")
        return
    group = Group(runner, data, "shop")
    out = runner.out_dir
    patterns = ["src/*.cbl", "cpy/*.cpy"]
    # Each run of its own output file: a run the cache remembers finds its
    # output as it left it.
    def pairs(name):
        return [mbrgrid, "--modern", "--format", "pairs", "-o", os.path.join(out, name)]

    def shell(argv):
        return " ".join(shlex.quote(a) for a in argv)
    member = sorted(f for f in tree_files(group.tree) if f.startswith("cpy/"))[0]
    find = ("find src -maxdepth 1 -type f -name '*.cbl' -printf '%s %T@\\n';"
            " find cpy -maxdepth 1 -type f -name '*.cpy' -printf '%s %T@\\n'")
    group.add("find -printf size time", ["sh", "-c", find + " > /dev/null"])
    # A repeat run is one whose cache remembers it: the first run writes the
    # cache, the second remembers the run, the third finds its output older
    # than the cache by the clock's resolution (see bench/README.md).
    group.add("--member NONE -o -, cache",
              [mbrgrid, "--modern", "--member", "NONE", "-o", "-", "--cache",
               os.path.join(out, "none.cache")] + patterns, to_null=True, warmups=3)
    group.add("pairs -o FILE", pairs("plain.pairs") + patterns)
    group.add("pairs -o FILE, cache", pairs("repeat.pairs") +
              ["--cache", os.path.join(out, "pairs.cache")] + patterns, warmups=3)
    # The two below start the same shell, the same run with the same cache:
    # one touches a member first.
    one = shell(pairs("one.pairs") + patterns + ["--cache", os.path.join(out, "one.cache")])
    group.add("sh: pairs, cache", ["sh", "-c", "true; exec %s" % one], warmups=3)
    group.add("sh: touch member; pairs, cache",
              ["sh", "-c", "touch %s; exec %s" % (shlex.quote(member), one)], warmups=3)
    # A first run finds neither a cache nor an output.
    first_cache = shlex.quote(os.path.join(out, "first.cache"))
    first_out = shlex.quote(os.path.join(out, "first.pairs"))
    first = shell(pairs("first.pairs") + patterns)
    group.add("sh: rm; pairs", ["sh", "-c", "rm -f %s.none %s; exec %s"
                                % (first_cache, first_out, first)])
    group.add("sh: rm cache; pairs, first cache",
              ["sh", "-c", "rm -f %s %s; exec %s --cache %s"
               % (first_cache, first_out, first, first_cache)])
    group.run(rounds)
    print("scan cache on the shop tree (%s touched for one member changed)" % member)
    group.show(rounds)
    for name in ("none.cache", "pairs.cache"):
        path = os.path.join(out, name)
        if os.path.exists(path):
            print("  %-44s %.1f MB, %.4f of the sources" % (
                name, os.path.getsize(path) / 1e6,
                os.path.getsize(path) / tree_bytes(group.tree)))
    figures["cache.none_find"] = group.show_ratio(
        "repeat --member NONE -o - / find", "--member NONE -o -, cache",
        "find -printf size time")
    figures["cache.repeat_plain"] = group.show_ratio(
        "repeat pairs -o FILE / without the cache", "pairs -o FILE, cache", "pairs -o FILE")
    figures["cache.one_none"] = group.show_ratio(
        "one member changed / nothing changed", "sh: touch member; pairs, cache",
        "sh: pairs, cache")
    figures["cache.first_plain"] = group.show_ratio(
        "first run with --cache / without", "sh: rm cache; pairs, first cache", "sh: rm; pairs")
    repeat, plain = group.rss.get("pairs -o FILE, cache"), group.rss.get("pairs -o FILE")
    if repeat is not None and plain:
        figures["cache.rss_plain"] = repeat / plain
        print("  %-44s %.2f" % ("peak RSS, repeat pairs / without the cache", repeat / plain))


def report_targets(figures):
    print("targets:")
    for what, key, limit, op, unit, source in TARGETS:
        value = figures.get(key)
        if value is None:
            print("  %-34s %10s   %-14s not measured  (%s)" % (what, "n/a", "", source))
            continue
        met = value <= limit if op == "<=" else value < limit
        if unit == " KiB":
            shown, bound = "%.1f MiB" % (value / 1024), "%s %g MiB" % (op, limit / 1024)
        elif unit:
            shown, bound = "%.1f%s" % (value, unit), "%s %g%s" % (op, limit, unit)
        else:
            shown, bound = "%.2f" % value, "%s %g" % (op, limit)
        print("  %-34s %10s   %-14s %-12s  (%s)" % (what, shown, bound + ":",
                                                     "met" if met else "MISSED", source))


def main(argv):
    args = argv[1:]
    baseline = None
    if "--baseline" in args:
        i = args.index("--baseline")
        if i + 1 >= len(args):
            args = []
        else:
            baseline = os.path.abspath(args[i + 1])
            del args[i:i + 2]
    if len(args) not in (2, 3) or (len(args) == 3 and not args[2].isdigit()):
        sys.stderr.write("usage: timing.py MBRGRID DIR [ROUNDS] [--baseline OLD_MBRGRID]\n")
        return 2
    mbrgrid = os.path.abspath(args[0])
    data = os.path.abspath(args[1])
    rounds = int(args[2]) if len(args) == 3 else 7
    out_dir = os.path.join(data, "out")
    os.makedirs(out_dir, exist_ok=True)
    runner = Runner(out_dir)
    figures = {}

    options = {
        "jobs": not refuses(runner, mbrgrid, data, ["--jobs", "1"]),
        "modern": not refuses(runner, mbrgrid, data, ["--modern"]),
        "member": not refuses(runner, mbrgrid, data, ["--member", "NONE"]),
        "source_format": not refuses(runner, mbrgrid, data, ["--source-format", "free"]),
        "cache": not refuses(runner, mbrgrid, data,
                             ["--cache", os.path.join(out_dir, "probe.cache")]),
    }
    options["pairs"], options["pairs_why"] = pairs_output(runner, mbrgrid, data)
    print("mbrgrid %s: --jobs %s, --modern %s, --format pairs %s"
          % (" ".join(shlex.quote(a) for a in [mbrgrid]),
             "yes" if options["jobs"] else "refused",
             "yes" if options["modern"] else "refused",
             "yes" if options["pairs"] else "no (%s)" % options["pairs_why"]))
    if baseline:
        print("baseline: %s" % baseline)
    print("cores: %d; load average %s" % (cores(), " ".join(
        "%.2f" % x for x in os.getloadavg())))

    floor = statistics.median(runner.run("true", ["true"], data, "true.out")[0] for _ in range(21))
    print("start-up floor: `true` under the same wrapper takes %s" % ms(floor))
    time_large(runner, mbrgrid, data, rounds, figures, options, baseline)
    time_mixed(runner, mbrgrid, data, rounds, figures, options)
    time_free(runner, mbrgrid, data, rounds, figures, options)
    time_shop(runner, mbrgrid, data, rounds, figures, options)
    time_cache(runner, mbrgrid, data, rounds, figures, options)
    time_alone(runner, mbrgrid, data, "deep", 3 * rounds, figures)
    time_alone(runner, mbrgrid, data, "wide", 3 * rounds, figures)
    time_huge(runner, mbrgrid, data, figures)
    report_targets(figures)
    print("load average at the end: %s" % " ".join("%.2f" % x for x in os.getloadavg()))
    for failure in sorted(set(runner.failures)):
        print("failed: " + failure)
    return 1 if runner.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
