#!/usr/bin/env python3
"""Writes a small tree of sources and a large list of changed files for it.

    python3 bench/change_list.py DIR [LINES]

DIR/tree      120 programs (src/PGMnnn.cbl, src/app1/ and src/app2/), 60 copy
              members in tree/cpy and 20 in tree/lib2, 8 of them hidden by the
              cpy file of their name: 200 files, within the file table.
DIR/changes.txt
              LINES lines (default 1,840,000, about 57 MB) as a diff of a
              large repository lists them: mostly `M<TAB>path`, then plain
              paths, `A`, `D`, `R100<TAB>old<TAB>new` and `C75` lines, a few
              git-quoted paths and CR LF line ends, blank lines. Almost every
              path is a file of some other part of the repository (Java,
              docs, JCL, scripts) that leads to no program; about one line in
              1,000 names a program, a member, a hidden member file, a
              deleted member or a deleted program of the tree, and 3 lines
              are changes without their paths (passed over: status 2).

Run in DIR/tree:

    /usr/bin/time -v mbrgrid --changed-from ../changes.txt --format list 'src/**/*.cbl' 'cpy/*.cpy' --copy 'lib2/*.cpy'

The output is the same on every run (fixed seed); the files are written again
each time.
"""

import os
import random
import sys

PROGRAMS = 120
MEMBERS = 60
LIB2_MEMBERS = 20
HIDDEN = 8  # lib2's first members share their names with cpy's
MEMBERS_PER_PROGRAM = 6
DEFAULT_LINES = 1_840_000

PARTS = ["billing", "ledger", "web", "mobile", "infra", "docs", "batch", "ops"]
KINDS = [
    ("app/java/%s/Svc%05d.java", 0.30),
    ("app/test/%s/T%05d.java", 0.15),
    ("app/docs/%s/p%05d.md", 0.15),
    ("app/jcl/%s/J%05d.jcl", 0.10),
    ("app/sh/%s/r%05d.sh", 0.10),
    ("app/web/%s/a%05d.js", 0.10),
    ("app/conf/%s/s %05d.yml", 0.10),  # a space in the name
]


def program_path(k):
    if k % 3 == 0:
        return "src/PGM%03d.cbl" % k
    return "src/app%d/PGM%03d.cbl" % (k % 3, k)


def member_name(k):
    return "CPY%03d" % k


def source(lines):
    return "".join("       %s\n" % line for line in lines)


def write_tree(tree, rng):
    for folder in ["src/app1", "src/app2", "cpy", "lib2"]:
        os.makedirs(os.path.join(tree, folder), exist_ok=True)
    for k in range(PROGRAMS):
        members = rng.sample(range(MEMBERS + LIB2_MEMBERS), MEMBERS_PER_PROGRAM)
        lines = ["IDENTIFICATION DIVISION.", "PROGRAM-ID. PGM%03d." % k, "DATA DIVISION."]
        lines += ["COPY %s." % member_name(m) for m in members]
        with open(os.path.join(tree, program_path(k)), "w") as out:
            out.write(source(lines))
    for k in range(MEMBERS):
        lines = ["01 M%03d PIC X." % k]
        if k % 4 == 0:
            lines.append("COPY %s." % member_name((k + 1) % MEMBERS))
        with open(os.path.join(tree, "cpy", member_name(k).lower() + ".cpy"), "w") as out:
            out.write(source(lines))
    # lib2 holds 8 files hidden by cpy's and the members 60 to 71.
    for k in list(range(HIDDEN)) + list(range(MEMBERS, MEMBERS + LIB2_MEMBERS - HIDDEN)):
        with open(os.path.join(tree, "lib2", member_name(k).lower() + ".cpy"), "w") as out:
            out.write(source(["01 L%03d PIC X." % k]))


def other_path(rng):
    roll = rng.random()
    for template, share in KINDS:
        if roll < share:
            break
        roll -= share
    return template % (rng.choice(PARTS), rng.randrange(100_000))


def tree_path(rng):
    roll = rng.random()
    if roll < 0.4:
        return "M", program_path(rng.randrange(PROGRAMS))
    if roll < 0.6:
        return "M", "cpy/%s.cpy" % member_name(rng.randrange(MEMBERS)).lower()
    if roll < 0.7:
        return "M", "lib2/%s.cpy" % member_name(rng.randrange(HIDDEN)).lower()
    if roll < 0.8:
        return "D", "cpy/gone%03d.cpy" % rng.randrange(1000)
    if roll < 0.9:
        return "D", "src/GONE%03d.cbl" % rng.randrange(1000)
    return "A", "cpy/%s.cpy" % member_name(MEMBERS + rng.randrange(40)).lower()


def quoted(path):
    # As git shows a path with a byte it quotes: in double quotes, octal.
    head, _, tail = path.rpartition("/")
    return '"%s/\\303\\251%s"' % (head, tail)


def change_line(rng, number, lines):
    if number in (lines // 4, lines // 2, 3 * lines // 4):
        return "R100\tcut/off.cbl" if number == lines // 2 else "M\t"
    if rng.random() < 0.001:
        status, path = tree_path(rng)
        return path if rng.random() < 0.3 else "%s\t%s" % (status, path)
    roll = rng.random()
    path = other_path(rng)
    if roll < 0.0005:
        return ""
    if roll < 0.002:
        return "M\t" + quoted(path)
    if roll < 0.003:
        return "M\t%s\r" % path
    if roll < 0.60:
        return "M\t" + path
    if roll < 0.75:
        return path
    if roll < 0.82:
        return "A\t" + path
    if roll < 0.88:
        return "D\t" + path
    if roll < 0.98:
        return "R100\t%s\t%s" % (path, other_path(rng))
    return "C75\t%s\t%s" % (path, other_path(rng))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    directory = sys.argv[1]
    lines = int(sys.argv[2]) if len(sys.argv) == 3 else DEFAULT_LINES
    rng = random.Random(20270104)
    write_tree(os.path.join(directory, "tree"), rng)
    with open(os.path.join(directory, "changes.txt"), "w", newline="\n") as out:
        chunk = []
        for number in range(1, lines + 1):
            chunk.append(change_line(rng, number, lines))
            if len(chunk) == 10_000:
                out.write("\n".join(chunk) + "\n")
                chunk = []
        if chunk:
            out.write("\n".join(chunk) + "\n")


if __name__ == "__main__":
    main()
