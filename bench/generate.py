#!/usr/bin/env python3
"""Writes the benchmark trees of mbrgrid into a directory.

    python3 bench/generate.py DIR

DIR/large  280 programs of 20,000 fixed-form lines (about 400 MB) and 20 copy
           members; each program copies 10 of them, over and over.
DIR/deep   20 levels of copy members, each copying the 3 members of the next
           level, and 50 programs copying the first level.
DIR/wide   280 programs copying 14 names each from a pool of 600, and 20 copy
           members copying 4 names each: 4000 member entries in all.
DIR/huge   noeol.cbl, a 2 GiB sparse file of NUL bytes without a line end.

The output is the same on every run (fixed seeds). A tree that is complete
(its stamp file holds the current format) is left alone; an incomplete one is
written again from scratch.
"""

import multiprocessing
import os
import random
import shutil
import sys

# Bump when the content of a tree changes, so old trees are written again.
FORMAT = "mbrgrid bench trees v1"
STAMP = ".complete"

LARGE_PROGRAMS = 280
LARGE_LINES = 20_000
LARGE_MEMBERS = 20
LARGE_MEMBERS_PER_PROGRAM = 10

DEEP_LEVELS = 20
DEEP_WIDTH = 3
DEEP_PROGRAMS = 50

WIDE_PROGRAMS = 280
WIDE_NAMES_PER_PROGRAM = 14
WIDE_POOL = 600
WIDE_MEMBERS = 20
WIDE_NAMES_PER_MEMBER = 4  # 280 * 14 + 20 * 4 = 4000 entries

HUGE_SIZE = 2 * 1024**3

# --------------------------------------------------------------------------
# Pieces of COBOL text. Every line built from them fits in columns 1 to 72.

FIELDS = [
    "CUST-ID", "CUST-NAME", "CUST-ADDR", "CUST-BAL", "ACCT-NO", "ACCT-TYPE",
    "TRAN-DATE", "TRAN-AMT", "TRAN-CODE", "BRANCH-CD", "REGION-CD", "RATE",
    "TOTAL-AMT", "LINE-CNT", "PAGE-NO", "RETURN-CD", "ERR-MSG", "EOF-FLAG",
    "REC-COUNT", "SUB-1", "SUB-2", "IDX", "LIMIT-AMT", "DUE-DATE", "STATUS-CD",
    "PREV-BAL", "INT-AMT", "TAX-AMT", "FEE-AMT", "WORK-AREA",
]
PREFIXES = ["WS-", "WK-", "IN-", "OUT-", "HD-", "DT-"]
PICTURES = [
    "PIC X(10)", "PIC X(30)", "PIC X", "PIC 9(5)", "PIC 9(8)", "PIC S9(7)V99",
    "PIC S9(9) COMP", "PIC S9(7)V99 COMP-3", "PIC 99", "PIC X(80)",
]
VALUES = ["", "", "", " VALUE ZERO", " VALUE SPACES", " VALUE 'N'", " VALUE 1"]
PARAGRAPHS = [
    "1000-INITIALIZE", "2000-PROCESS", "2100-READ-INPUT", "2200-EDIT-RECORD",
    "2300-UPDATE-MASTER", "2400-WRITE-REPORT", "3000-FINALIZE", "8000-ERROR",
    "9000-CLOSE-FILES", "9999-EXIT",
]
FILES = ["CUSTFILE", "TRANFILE", "MASTFILE", "RPTFILE", "ERRFILE"]
COMMENTS = [
    "----------------------------------------------------------------",
    " UPDATE THE CUSTOMER BALANCE FROM THE TRANSACTION FILE",
    " READ THE NEXT INPUT RECORD AND CHECK FOR END OF FILE",
    " CHANGED 1998-11-02 FOR THE YEAR 2000 DATE WINDOW",
    " COMPUTE INTEREST AND FEES FOR THE CURRENT PERIOD",
    " WRITE ONE REPORT LINE PER ACCOUNT",
    " ERROR HANDLING: LOG AND CONTINUE WITH THE NEXT RECORD",
    "",
]
TAGS = ["CHG0412 ", "CR19981 ", "Y2K     ", "FIX0077 ", "REL0305 "]


def _name(rng):
    return rng.choice(PREFIXES) + rng.choice(FIELDS)


def _data_line(rng):
    kind = rng.random()
    if kind < 0.15:
        return "       01  %s-REC." % _name(rng)
    if kind < 0.25:
        return "               88  %s-%s VALUE '%s'." % (
            _name(rng), rng.choice(["YES", "NO", "END", "OK"]), rng.choice("YNABC"))
    text = "           05  %-24s %s%s." % (_name(rng), rng.choice(PICTURES), rng.choice(VALUES))
    return text if len(text) <= 72 else "           05  %-24s %s." % (_name(rng), "PIC X(8)")


def _procedure_line(rng):
    kind = rng.random()
    a, b = _name(rng), _name(rng)
    if kind < 0.25:
        text = "           MOVE %s TO %s" % (a, b)
    elif kind < 0.38:
        text = "           PERFORM %s" % rng.choice(PARAGRAPHS)
        if rng.random() < 0.3:
            text += " THRU 9999-EXIT"
    elif kind < 0.50:
        text = "           IF %s %s %s" % (a, rng.choice(["=", ">", "<", "NOT ="]), b)
    elif kind < 0.58:
        text = "              ADD %s TO %s" % (a, b)
    elif kind < 0.64:
        text = "           END-IF"
    elif kind < 0.70:
        text = "           COMPUTE %s = %s * %d / 100" % (a, b, rng.randint(1, 99))
    elif kind < 0.75:
        text = "       %s." % rng.choice(PARAGRAPHS)
    elif kind < 0.80:
        text = "           DISPLAY '%s' %s" % (rng.choice(["TOTAL: ", "ERROR ", "COUNT="]), a)
    elif kind < 0.85:
        text = "           READ %s AT END MOVE 'Y' TO %s" % (rng.choice(FILES), a)
    elif kind < 0.90:
        text = "           WRITE %s-REC FROM %s" % (rng.choice(FILES), a)
    elif kind < 0.94:
        text = "           CALL 'SUB%03d' USING %s" % (rng.randint(1, 120), a)
    elif kind < 0.97:
        text = "              ELSE"
    else:
        text = "           GO TO %s" % rng.choice(PARAGRAPHS)
    return text[:72]


def _comment_line(rng):
    return ("      *" + rng.choice(COMMENTS))[:72]


class Program:
    """Builds fixed-form lines: sequence number, text, identification area."""

    def __init__(self, rng, tag):
        self.rng = rng
        self.tag = (tag + "        ")[:8]
        self.lines = []

    def add(self, text):
        # text holds columns 1 to 72 with the sequence area blank.
        number = "%06d" % ((len(self.lines) + 1) * 10 % 1_000_000)
        line = number + text[6:]
        roll = self.rng.random()
        if roll < 0.62:  # identification area, as exported from the host
            line = "%-72s%s" % (line, self.tag if roll < 0.50 else self.rng.choice(TAGS))
        elif roll < 0.80:  # padded to 80 columns with spaces
            line = "%-80s" % line
        self.lines.append(line)

    def text(self):
        return "\n".join(self.lines) + "\n"


def _header(program, name, with_files=True):
    for text in [
        "       IDENTIFICATION DIVISION.",
        "       PROGRAM-ID. %s." % name,
        "       AUTHOR. BATCH SYSTEMS.",
        "      * GENERATED FOR THE MBRGRID BENCHMARK",
        "       ENVIRONMENT DIVISION.",
        "       INPUT-OUTPUT SECTION.",
        "       FILE-CONTROL.",
    ]:
        program.add(text)
    if with_files:
        for f in FILES:
            program.add("           SELECT %s ASSIGN TO %s." % (f, f[:4]))
    program.add("       DATA DIVISION.")
    program.add("       WORKING-STORAGE SECTION.")


def _copy_line(rng, member):
    form = rng.random()
    if form < 0.85:
        return "           COPY %s." % member
    if form < 0.95:
        return "           COPY '%s'." % member
    return "           COPY %s REPLACING ==:PFX:== BY ==WS==." % member


def _write(path, text):
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write(text)


# --------------------------------------------------------------------------
# large: realistic programs, few distinct members.


def large_member_name(k):
    return "CPY%02d" % k


def _large_program(args):
    directory, index = args
    rng = random.Random("large-program-%d" % index)
    name = "PGM%03d" % index
    members = [large_member_name(k)
               for k in rng.sample(range(1, LARGE_MEMBERS + 1), LARGE_MEMBERS_PER_PROGRAM)]
    data = [_data_line(rng) for _ in range(1500)]
    procedure = [_procedure_line(rng) for _ in range(3000)]
    program = Program(rng, name)
    _header(program, name)
    procedure_from = LARGE_LINES // 5
    # One COPY statement in every block of 100 lines, at a random place.
    copy_at = rng.randrange(100)
    while len(program.lines) < LARGE_LINES:
        n = len(program.lines)
        if n % 100 == 0:
            copy_at = n + rng.randrange(100)
        if n == procedure_from:
            program.add("       PROCEDURE DIVISION.")
        elif n == copy_at:
            program.add(_copy_line(rng, rng.choice(members)))
        elif rng.random() < 0.1:
            program.add(_comment_line(rng))
        elif n < procedure_from:
            program.add(rng.choice(data))
        else:
            program.add(rng.choice(procedure))
    del program.lines[LARGE_LINES:]
    _write(os.path.join(directory, "src", name + ".cbl"), program.text())


def _large_member(directory, k):
    rng = random.Random("large-member-%d" % k)
    name = large_member_name(k)
    member = Program(rng, name)
    member.add("      * COPY MEMBER %s" % name)
    member.add("       01  %s-AREA." % name)
    for _ in range(rng.randint(40, 200)):
        member.add(_comment_line(rng) if rng.random() < 0.1 else _data_line(rng))
    if k % 2 == 0:  # half of the members copy the next one
        member.add(_copy_line(rng, large_member_name(k % LARGE_MEMBERS + 1)))
    _write(os.path.join(directory, "cpy", name + ".cpy"), member.text())


def write_large(directory):
    os.makedirs(os.path.join(directory, "src"))
    os.makedirs(os.path.join(directory, "cpy"))
    for k in range(1, LARGE_MEMBERS + 1):
        _large_member(directory, k)
    jobs = [(directory, i) for i in range(1, LARGE_PROGRAMS + 1)]
    with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
        for _ in pool.imap_unordered(_large_program, jobs):
            pass


# --------------------------------------------------------------------------
# deep: every member of a level copies every member of the next level.


def deep_member_name(level, k):
    return "L%02dM%03d" % (level, k)


def write_deep(directory):
    os.makedirs(os.path.join(directory, "src"))
    os.makedirs(os.path.join(directory, "cpy"))
    rng = random.Random("deep")
    for level in range(1, DEEP_LEVELS + 1):
        for k in range(1, DEEP_WIDTH + 1):
            name = deep_member_name(level, k)
            member = Program(rng, name)
            member.add("      * COPY MEMBER %s, LEVEL %d" % (name, level))
            member.add("       01  %s-AREA." % name)
            for _ in range(20):
                member.add(_data_line(rng))
            if level < DEEP_LEVELS:
                for j in range(1, DEEP_WIDTH + 1):
                    member.add(_copy_line(rng, deep_member_name(level + 1, j)))
            _write(os.path.join(directory, "cpy", name + ".cpy"), member.text())
    for i in range(1, DEEP_PROGRAMS + 1):
        name = "DPG%03d" % i
        program = Program(rng, name)
        _header(program, name)
        for k in range(1, DEEP_WIDTH + 1):
            program.add(_copy_line(rng, deep_member_name(1, k)))
        program.add("       PROCEDURE DIVISION.")
        for _ in range(200):
            program.add(_procedure_line(rng))
        _write(os.path.join(directory, "src", name + ".cbl"), program.text())


# --------------------------------------------------------------------------
# wide: the member table filled to its last entry, 600 names reached.


def wide_member_name(k):
    return "WM%04d" % k


def write_wide(directory):
    os.makedirs(os.path.join(directory, "src"))
    os.makedirs(os.path.join(directory, "cpy"))
    rng = random.Random("wide")
    for i in range(1, WIDE_PROGRAMS + 1):
        name = "WPG%03d" % i
        # 14 consecutive names of the pool, wrapping: all 600 are used.
        first = (i - 1) * WIDE_NAMES_PER_PROGRAM
        members = [wide_member_name((first + j) % WIDE_POOL + 1)
                   for j in range(WIDE_NAMES_PER_PROGRAM)]
        program = Program(rng, name)
        _header(program, name)
        for member in members:
            program.add(_copy_line(rng, member))
        program.add("       PROCEDURE DIVISION.")
        for n in range(200):
            program.add(_procedure_line(rng))
            if n % 20 == 0:  # repeats only count, they add no entry
                program.add(_copy_line(rng, rng.choice(members)))
        _write(os.path.join(directory, "src", name + ".cbl"), program.text())
    for k in range(1, WIDE_MEMBERS + 1):
        name = wide_member_name(k)
        member = Program(rng, name)
        member.add("       01  %s-AREA." % name)
        for _ in range(20):
            member.add(_data_line(rng))
        for j in range(WIDE_NAMES_PER_MEMBER):
            member.add(_copy_line(rng, wide_member_name(WIDE_POOL - k * WIDE_NAMES_PER_MEMBER + j)))
        _write(os.path.join(directory, "cpy", name + ".cpy"), member.text())


# --------------------------------------------------------------------------
# huge: one line of 2 GiB, stored as a hole.


def write_huge(directory):
    os.makedirs(directory)
    path = os.path.join(directory, "noeol.cbl")
    with open(path, "xb"):
        pass
    os.truncate(path, HUGE_SIZE)


TREES = [("large", write_large), ("deep", write_deep), ("wide", write_wide), ("huge", write_huge)]


def main(argv):
    if len(argv) != 2 or argv[1].startswith("-"):
        sys.stderr.write("usage: generate.py DIR\n")
        return 2
    root = argv[1]
    os.makedirs(root, exist_ok=True)
    for name, write in TREES:
        directory = os.path.join(root, name)
        stamp = os.path.join(directory, STAMP)
        try:
            with open(stamp, encoding="ascii") as f:
                if f.read().strip() == FORMAT:
                    continue
        except OSError:
            pass
        if os.path.exists(directory):
            shutil.rmtree(directory)
        sys.stderr.write("writing %s\n" % directory)
        write(directory)
        _write(stamp, FORMAT + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
