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
DIR/mixed  the shape of large, with COPY in lower and mixed case, both
           layouts of EXEC SQL INCLUDE and DATA DIVISION headers in other
           case: the statements that --any-case and --sql-include count.
DIR/shop   18,000 programs of random sizes (about 1.5 GB) and 4,502 copy
           members nested six levels deep with a few cycles, long member
           names, every form of COPY and INCLUDE: a whole shop.
DIR/shop-slice
           300 programs and 77 members written by the same generator: the
           shop's shape at the size of the file table, to compare growth.

    python3 bench/generate.py DIR TREE...

writes only the trees named.

The output is the same on every run (fixed seeds). A tree that is complete
(its stamp file holds the current format) is left alone; an incomplete one is
written again from scratch.
"""

import math
import multiprocessing
import os
import random
import shutil
import sys

# Bump a tree's format when its content changes, so old trees are written
# again; each tree has its own, so that a change to one leaves the others.
FORMAT = "mbrgrid bench trees v1"
MIXED_FORMAT = "mbrgrid bench mixed tree v1"
SHOP_FORMAT = "mbrgrid bench shop tree v1"
FREE_FORMAT = "mbrgrid bench free tree v1"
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

# mixed: the counts of large.
MIXED_PROGRAMS = LARGE_PROGRAMS
MIXED_LINES = LARGE_LINES

# shop: program sizes drawn from a log-normal distribution (median 800
# lines, mean about 1,100), members spread over six levels.
SHOP_PROGRAMS = 18_000
SHOP_MEMBERS = 4_500
SLICE_PROGRAMS = 300
SLICE_MEMBERS = SHOP_MEMBERS * SLICE_PROGRAMS // SHOP_PROGRAMS  # 75
SHOP_LEVELS = 6
SHOP_MEDIAN_LINES = 800
SHOP_SIGMA = 0.8
SHOP_MIN_LINES = 60
SHOP_MAX_LINES = 30_000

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
# free: large's programs and members in free form.


def _free_lines(rng, fixed_lines):
    """Fixed-form lines as free form: the sequence and identification areas
    dropped, the program text from column 1 (so indented four columns
    where it stood in area B), `*>` comments; now and then a COPY statement
    with its name on the next line or its REPLACING over three lines."""
    lines = []
    for line in fixed_lines:
        indicator, text = line[6:7], line[7:72].rstrip()
        if indicator == "*":
            lines.append("*>" + text)
            continue
        stripped = text.lstrip()
        if stripped.startswith("COPY ") and not stripped.startswith("COPY '"):
            indent = text[:len(text) - len(stripped)]
            member = stripped[5:].split()[0].rstrip(".")
            roll = rng.random()
            if roll < 0.05:
                lines += [indent + "COPY", indent + "    " + member + "."]
                continue
            if roll < 0.08:
                lines += [indent + "COPY %s REPLACING ==:PFX:==" % member,
                          indent + "    BY ==WS==",
                          indent + "    ==:SFX:== BY ==TMP==."]
                continue
        lines.append(text)
    return "\n".join(lines) + "\n"


def _free_program(args):
    directory, index = args
    rng = random.Random("free-program-%d" % index)
    name = "FPG%03d" % index
    members = [large_member_name(k)
               for k in rng.sample(range(1, LARGE_MEMBERS + 1), LARGE_MEMBERS_PER_PROGRAM)]
    data = [_data_line(rng) for _ in range(1500)]
    procedure = [_procedure_line(rng) for _ in range(3000)]
    program = Program(rng, name)
    _header(program, name)
    procedure_from = LARGE_LINES // 5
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
    _write(os.path.join(directory, "src", name + ".cbl"), _free_lines(rng, program.lines))


def _free_member(directory, k):
    rng = random.Random("free-member-%d" % k)
    name = large_member_name(k)
    member = Program(rng, name)
    member.add("      * COPY MEMBER %s" % name)
    member.add("       01  %s-AREA." % name)
    for _ in range(rng.randint(40, 200)):
        member.add(_comment_line(rng) if rng.random() < 0.1 else _data_line(rng))
    if k % 2 == 0:
        member.add(_copy_line(rng, large_member_name(k % LARGE_MEMBERS + 1)))
    _write(os.path.join(directory, "cpy", name + ".cpy"), _free_lines(rng, member.lines))


def write_free(directory):
    os.makedirs(os.path.join(directory, "src"))
    os.makedirs(os.path.join(directory, "cpy"))
    for k in range(1, LARGE_MEMBERS + 1):
        _free_member(directory, k)
    jobs = [(directory, i) for i in range(1, LARGE_PROGRAMS + 1)]
    with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
        for _ in pool.imap_unordered(_free_program, jobs):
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
# Statements in the forms that today's code bases write: COPY in any case,
# EXEC SQL INCLUDE on one line or split after EXEC SQL.


def _case_variant(rng, word):
    """The word in capitals, lower case or capitalised."""
    roll = rng.random()
    if roll < 0.5:
        return word.lower()
    if roll < 0.8:
        return word.capitalize()
    return "".join(c.lower() if rng.random() < 0.5 else c for c in word)


def _modern_copy(rng, member, roll):
    """Lines of one statement naming member; roll in [0, 1) picks the form:
    below 0.40 a COPY in capitals, then COPY in other case, then the two
    layouts of EXEC SQL INCLUDE. Every line fits in columns 1 to 72."""
    lines = _modern_copy_lines(rng, member, roll)
    if any(len(line) > 72 for line in lines):  # a long name and REPLACING
        return ["           COPY %s." % member]
    return lines


def _modern_copy_lines(rng, member, roll):
    if roll < 0.40:
        return [_copy_line(rng, member)]
    if roll < 0.70:
        verb = _case_variant(rng, "COPY")
        name = member if rng.random() < 0.5 else _case_variant(rng, member)
        if rng.random() < 0.9:
            return ["           %s %s." % (verb, name)]
        return ["           %s %s replacing ==:PFX:== by ==WS==." % (verb, name)]
    exec_sql = "EXEC SQL" if rng.random() < 0.7 else _case_variant(rng, "EXEC") + " " + \
        _case_variant(rng, "SQL")
    include = "INCLUDE" if exec_sql == "EXEC SQL" else _case_variant(rng, "INCLUDE")
    end = "END-EXEC." if exec_sql == "EXEC SQL" else "end-exec."
    one_line = "           %s %s %s %s" % (exec_sql, include, member, end)
    if roll < 0.85 and len(one_line) <= 72:
        return [one_line]
    lines = ["           " + exec_sql]
    between = rng.random()
    if between < 0.15:
        lines.append(_comment_line(rng))
    elif between < 0.25:
        lines.append("")
    lines.append("           %s %s" % (include, member))
    lines.append("           " + end)
    return lines


def _data_division(rng, share_other_case):
    if rng.random() < share_other_case:
        return "       " + rng.choice(["Data Division.", "data division.", "Data DIVISION."])
    return "       DATA DIVISION."


def _modern_header(program, name, rng, share_other_case):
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
    for f in FILES:
        program.add("           SELECT %s ASSIGN TO %s." % (f, f[:4]))
    program.add(_data_division(rng, share_other_case))
    program.add("       WORKING-STORAGE SECTION.")


def _modern_body(program, rng, lines, statements):
    """Fills program up to lines: data lines for the first fifth, then the
    procedure division; statements is a list of (line, [text...]) to put in
    at those line numbers."""
    data = [_data_line(rng) for _ in range(300)]
    procedure = [_procedure_line(rng) for _ in range(600)]
    procedure_from = max(len(program.lines) + 1, lines // 5)
    statements = sorted(statements)
    k = 0
    while len(program.lines) < lines:
        n = len(program.lines)
        if n == procedure_from:
            program.add("       PROCEDURE DIVISION.")
        elif k < len(statements) and n >= statements[k][0]:
            for text in statements[k][1]:
                program.add(text)
            k += 1
        elif rng.random() < 0.1:
            program.add(_comment_line(rng))
        elif n < procedure_from:
            program.add(rng.choice(data))
        else:
            program.add(rng.choice(procedure))


# --------------------------------------------------------------------------
# mixed: large's programs and members, with the statements of today's shops.


def _mixed_program(args):
    directory, index = args
    rng = random.Random("mixed-program-%d" % index)
    name = "MPG%03d" % index
    members = [large_member_name(k)
               for k in rng.sample(range(1, LARGE_MEMBERS + 1), LARGE_MEMBERS_PER_PROGRAM)]
    program = Program(rng, name)
    # One program in four has its DATA DIVISION header in other case.
    _modern_header(program, name, rng, 0.25)
    # One statement in every block of 100 lines, as in large.
    statements = []
    for block in range(0, MIXED_LINES, 100):
        at = max(block + rng.randrange(100), len(program.lines))
        statements.append((at, _modern_copy(rng, rng.choice(members), rng.random())))
    statements.append((len(program.lines), ["           EXEC SQL INCLUDE SQLCA END-EXEC."]))
    _modern_body(program, rng, MIXED_LINES, statements)
    del program.lines[MIXED_LINES:]
    _write(os.path.join(directory, "src", name + ".cbl"), program.text())


def _mixed_member(directory, k):
    rng = random.Random("mixed-member-%d" % k)
    name = large_member_name(k)
    member = Program(rng, name)
    member.add("      * COPY MEMBER %s" % name)
    member.add("       01  %s-AREA." % name)
    for _ in range(rng.randint(40, 200)):
        member.add(_comment_line(rng) if rng.random() < 0.1 else _data_line(rng))
    if k % 2 == 0:
        for text in _modern_copy(rng, large_member_name(k % LARGE_MEMBERS + 1), rng.random()):
            member.add(text)
    _write(os.path.join(directory, "cpy", name + ".cpy"), member.text())


def write_mixed(directory):
    os.makedirs(os.path.join(directory, "src"))
    os.makedirs(os.path.join(directory, "cpy"))
    for k in range(1, LARGE_MEMBERS + 1):
        _mixed_member(directory, k)
    jobs = [(directory, i) for i in range(1, MIXED_PROGRAMS + 1)]
    with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
        for _ in pool.imap_unordered(_mixed_program, jobs):
            pass


# --------------------------------------------------------------------------
# shop: many programs of many sizes, members six levels deep.

NAME_WORDS = [
    "CUSTOMER", "ACCOUNT", "MASTER", "RECORD", "LAYOUT", "TRANSACTION",
    "HISTORY", "BALANCE", "INTEREST", "STATEMENT", "BRANCH", "LEDGER",
    "PAYMENT", "SCHEDULE", "WORK", "AREA", "HEADER", "DETAIL", "TRAILER",
    "COMMON", "PARMS", "LINKAGE", "ERROR", "TABLE",
]


def _shop_member_name(rng, k):
    """Unique by k: 55 % at most 8 characters, 35 % of 9 to 32, 10 % longer."""
    roll = rng.random()
    if roll < 0.55:
        return "CP%05d" % k
    words = []
    suffix = "-%04d" % k
    low, high = (9, 32) if roll < 0.90 else (33, 52)
    while True:
        words.append(rng.choice(NAME_WORDS))
        name = "-".join(words) + suffix
        if len(name) > high:
            words = words[:1]
        elif len(name) >= low:
            return name


class ShopPool:
    """The members of a shop tree: names, levels and what each copies.
    Built the same way in every process from the tree name and counts."""

    def __init__(self, tree, members):
        rng = random.Random("%s-pool-%d" % (tree, members))
        self.names = [_shop_member_name(rng, k) for k in range(1, members + 1)]
        self.levels = [[] for _ in range(SHOP_LEVELS)]
        for k in range(members):
            self.levels[k * SHOP_LEVELS // members].append(k)
        self.children = [[] for _ in range(members)]
        parents = [[] for _ in range(members)]
        for level in range(SHOP_LEVELS - 1):
            below = self.levels[level + 1]
            for k in self.levels[level]:
                for child in rng.sample(below, min(len(below), rng.randint(0, 3))):
                    self.children[k].append(child)
                    parents[child].append(k)
        # A few cycles: one member in 60 below the first level (at least 2)
        # copies one of the members that copy it, or one of theirs.
        copied = [k for level in self.levels[1:] for k in level if parents[k]]
        for k in rng.sample(copied, min(len(copied), max(2, len(copied) // 60))):
            up = rng.choice(parents[k])
            if parents[up] and rng.random() < 0.5:
                up = rng.choice(parents[up])
            self.children[k].append(up)
        # SQLCA and SQLDA come from the precompiler's library, as members.
        self.sql = ["SQLCA", "SQLDA"]


_POOLS = {}


def _shop_pool(tree, members):
    key = (tree, members)
    if key not in _POOLS:
        _POOLS[key] = ShopPool(tree, members)
    return _POOLS[key]


def _shop_program(args):
    directory, tree, members, index = args
    pool = _shop_pool(tree, members)
    rng = random.Random("%s-program-%d" % (tree, index))
    if rng.random() < 0.85:
        name = "SP%05d" % index
    else:
        name = "%s-%s-%05d" % (rng.choice(NAME_WORDS), rng.choice(NAME_WORDS), index)
    lines = int(rng.lognormvariate(math.log(SHOP_MEDIAN_LINES), SHOP_SIGMA))
    lines = max(SHOP_MIN_LINES, min(SHOP_MAX_LINES, lines))
    # Mostly members of the first level, some from further down.
    distinct = []
    for _ in range(rng.randint(3, 20)):
        roll = rng.random()
        level = 0 if roll < 0.7 else 1 if roll < 0.9 else rng.randrange(2, SHOP_LEVELS)
        distinct.append(rng.choice(pool.levels[level]))
    distinct = list(dict.fromkeys(distinct))
    program = Program(rng, name[:8])
    _modern_header(program, name, rng, 0.2)
    start = len(program.lines)
    # Each distinct member once in the first fifth, repeats further on: one
    # statement in about 100 lines in all.
    chosen = [pool.names[k] for k in distinct]
    statements = [(start + rng.randrange(max(1, lines // 5 - start)), m) for m in chosen]
    for _ in range(max(0, lines // 100 - len(chosen))):
        statements.append((start + rng.randrange(max(1, lines - start)), rng.choice(chosen)))
    if rng.random() < 0.3:
        statements.append((start, rng.choice(pool.sql)))
    _modern_body(program, rng, lines,
                 [(at, _modern_copy(rng, m, rng.random())) for at, m in statements])
    _write(os.path.join(directory, "src", name + ".cbl"), program.text())
    return lines


def _shop_member(args):
    directory, tree, members, k = args
    pool = _shop_pool(tree, members)
    rng = random.Random("%s-member-%d" % (tree, k))
    name = pool.names[k] if k < members else pool.sql[k - members]
    member = Program(rng, name[:8])
    member.add("      * COPY MEMBER %s" % name)
    member.add("       01  %s-AREA." % name[:24])
    for _ in range(rng.randint(20, 300)):
        member.add(_comment_line(rng) if rng.random() < 0.1 else _data_line(rng))
    for child in (pool.children[k] if k < members else []):
        for text in _modern_copy(rng, pool.names[child], rng.random()):
            member.add(text)
    _write(os.path.join(directory, "cpy", name + ".cpy"), member.text())


def _write_shop(directory, tree, programs, members):
    os.makedirs(os.path.join(directory, "src"))
    os.makedirs(os.path.join(directory, "cpy"))
    jobs = [(directory, tree, members, k) for k in range(members + 2)]
    with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
        for _ in pool.imap_unordered(_shop_member, jobs, chunksize=64):
            pass
        jobs = [(directory, tree, members, i) for i in range(1, programs + 1)]
        for _ in pool.imap_unordered(_shop_program, jobs, chunksize=16):
            pass


def write_shop(directory):
    _write_shop(directory, "shop", SHOP_PROGRAMS, SHOP_MEMBERS)


def write_shop_slice(directory):
    _write_shop(directory, "shop", SLICE_PROGRAMS, SLICE_MEMBERS)


# --------------------------------------------------------------------------
# huge: one line of 2 GiB, stored as a hole.


def write_huge(directory):
    os.makedirs(directory)
    path = os.path.join(directory, "noeol.cbl")
    with open(path, "xb"):
        pass
    os.truncate(path, HUGE_SIZE)


TREES = [
    ("large", write_large, FORMAT),
    ("deep", write_deep, FORMAT),
    ("wide", write_wide, FORMAT),
    ("huge", write_huge, FORMAT),
    ("mixed", write_mixed, MIXED_FORMAT),
    ("shop", write_shop, SHOP_FORMAT),
    ("shop-slice", write_shop_slice, SHOP_FORMAT),
    ("free", write_free, FREE_FORMAT),
]


def main(argv):
    known = [name for name, _, _ in TREES]
    if len(argv) < 2 or argv[1].startswith("-") or any(a not in known for a in argv[2:]):
        sys.stderr.write("usage: generate.py DIR [TREE...]   TREE: %s\n" % " ".join(known))
        return 2
    root = argv[1]
    wanted = argv[2:] or known
    os.makedirs(root, exist_ok=True)
    for name, write, current in TREES:
        if name not in wanted:
            continue
        directory = os.path.join(root, name)
        stamp = os.path.join(directory, STAMP)
        try:
            with open(stamp, encoding="ascii") as f:
                if f.read().strip() == current:
                    continue
        except OSError:
            pass
        if os.path.exists(directory):
            shutil.rmtree(directory)
        sys.stderr.write("writing %s\n" % directory)
        write(directory)
        _write(stamp, current + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
