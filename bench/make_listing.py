#!/usr/bin/env python3
"""Writes synthetic Model 100 BASIC listings and address tables for the throughput benchmark.

The listing has CR LF line ends and a statement mix like that of real listings: mostly plain
statements (assignments, PRINT of strings, FOR/NEXT, GOSUB, REM, DATA), with PRINT@ at plain
and at expression positions, POKE and PEEK of addresses of which some are in the table and some
are not, CALL with arguments, HIMEM, IF/THEN/ELSE, CHR$, LINE and MID$, often several
statements on one line. Every line is "number blank statements"; line numbers cycle through
1..65529 (a longer number text would be refused). The same seed always gives the same bytes,
and a shorter listing is the start of a longer one made with the same seed.

The table (NEC100.DAT) holds first the addresses the listing looks up with success, then
filler pairs that the listing never uses.

    make_listing.py --lines 1000000 --out L.BA
    make_listing.py --table NEC100.DAT --rows 100

With --corpus FOLDER it writes a listing of real density instead: the numbered lines of the
listings in FOLDER (the shared corpus, read where it is and never copied into the project), in
name order, renumbered 1..65529 over and over and repeated until --lines lines are written.
"""

import argparse
import os
import random
import re
import sys

LAST_LINE_NUMBER = 65529
TABLE_ADDRESS_COUNT = 100  # the addresses of the listing that the table knows
TABLE_ROW_LIMIT = 1000
ADDRESS_SEED = 8201  # the address sets stay the same whatever seed the listing uses

WORDS = [
    "SCORE", "NAME", "TOTAL", "ENTER", "NUMBER", "GAME", "OVER", "AGAIN", "YOUR", "MOVE",
    "DONE", "WAIT", "READY", "FILE", "PLAYER", "LEVEL", "ERROR", "Press", "any", "key",
    "to", "continue", "Hit", "the", "Date", "Time", "Amount", "Balance", "Menu", "Quit",
    "Yes", "No", "Loading", "Bye", "Record", "Page", "Search", "Found", "Select", "Option",
]
NUMERIC_VARS = ["A", "B", "C", "I", "J", "K", "N", "X", "Y", "Z", "S", "T", "R", "P", "Q",
                "X1", "Y1", "CT", "SC", "LV", "W%", "N%"]
STRING_VARS = ["A$", "B$", "C$", "K$", "N$", "M$", "R$", "T$", "F$", "W$"]


def address_sets():
    """The table's addresses, the filler pairs and the addresses the table does not know."""
    rnd = random.Random(ADDRESS_SEED)
    known = rnd.sample(range(40000, 65536), TABLE_ADDRESS_COUNT)
    filler = rnd.sample(range(33000, 40000), TABLE_ROW_LIMIT - TABLE_ADDRESS_COUNT)
    unknown = rnd.sample(range(10000, 33000), 200)
    pairs = {a: rnd.randrange(1000, 65536) for a in known + filler}
    return known, filler, unknown, pairs


KNOWN, FILLER, UNKNOWN, PAIRS = address_sets()


class StatementMaker:
    def __init__(self, rnd):
        self.r = rnd

    def nvar(self):
        return self.r.choice(NUMERIC_VARS)

    def svar(self):
        return self.r.choice(STRING_VARS)

    def words(self, low=1, high=3):
        return " ".join(self.r.choice(WORDS) for _ in range(self.r.randint(low, high)))

    def small(self):
        return str(self.r.randint(0, 99))

    def address(self):
        # Six in ten known to the table, the rest not.
        if self.r.random() < 0.6:
            return str(self.r.choice(KNOWN))
        return str(self.r.choice(UNKNOWN))

    def expression(self):
        r = self.r.random()
        if r < 0.4:
            return f"{self.nvar()}+{self.r.randint(1, 9)}"
        if r < 0.7:
            return f"{self.nvar()}*{self.r.randint(2, 40)}"
        if r < 0.85:
            return f"INT(RND(1)*{self.r.randint(2, 100)})"
        return f"({self.nvar()}-{self.nvar()})/2"

    # The statement kinds; the weights below pick among them.
    def assignment(self):
        if self.r.random() < 0.3:
            return f'{self.svar()}="{self.words(1, 2)}"'
        return f"{self.nvar()}={self.expression()}"

    def print_string(self):
        r = self.r.random()
        if r < 0.5:
            return f'PRINT"{self.words()}"'
        if r < 0.8:
            return f'PRINT"{self.words(1, 2)}: ";{self.nvar()}'
        return f"PRINT {self.svar()};{self.nvar()}"

    def for_next(self):
        v = self.r.choice(["I", "J", "K"])
        return f"FOR {v}=1 TO {self.r.randint(2, 60)}:{self.assignment()}:NEXT {v}"

    def gosub(self):
        return self.r.choice(["GOSUB ", "GOTO ", "GOSUB"]) + str(self.r.randint(10, 9990))

    def remark(self):
        return self.r.choice(["REM ", "' ", "REM"]) + self.words(1, 4)

    def data(self):
        return "DATA " + ",".join(str(self.r.randint(0, 255)) for _ in range(self.r.randint(3, 8)))

    def print_at_plain(self):
        return f'PRINT@{self.r.randint(0, 319)},"{self.words(1, 2)}"'

    def print_at_expression(self):
        r = self.r.random()
        text = f'"{self.words(1, 1)}"' if self.r.random() < 0.6 else self.svar()
        if r < 0.5:
            return f"PRINT@{self.nvar()}*40+{self.nvar()},{text}"
        if r < 0.8:
            return f"PRINT@{self.nvar()},{text}"
        return f"PRINT@(R-1)*40+C,{text}"

    def poke(self):
        return f"POKE {self.address()},{self.r.randint(0, 255)}"

    def peek(self):
        if self.r.random() < 0.5:
            return f"{self.nvar()}=PEEK({self.address()})"
        return f"IF PEEK({self.address()})={self.small()} THEN {self.gosub()}"

    def call(self):
        r = self.r.random()
        if r < 0.4:
            return f"CALL {self.address()}"
        if r < 0.7:
            return f"CALL {self.address()},{self.r.randint(0, 255)}"
        if r < 0.9:
            return f"CALL {self.address()},{self.r.randint(0, 255)},{self.r.randint(0, 65535)}"
        return f"CALL {self.address()},0,{self.nvar()}"

    def himem(self):
        return self.r.choice(["CLEAR 256,HIMEM", "M=HIMEM", "IF HIMEM<60000 THEN END"])

    def if_then_else(self):
        cond = f"{self.nvar()}>{self.small()}" if self.r.random() < 0.6 else f'{self.svar()}="Y"'
        if self.r.random() < 0.5:
            return f"IF {cond} THEN {self.gosub()} ELSE {self.assignment()}"
        return f"IF {cond} THEN {self.print_string()}"

    def chr_code(self):
        code = self.r.randint(128, 255) if self.r.random() < 0.05 else self.r.randint(7, 127)
        return f"PRINT CHR$({code});"

    def line_statement(self):
        x, y = self.r.randint(0, 239), self.r.randint(0, 63)
        return f"LINE ({x},{y})-({x + self.r.randint(0, 10)},{y}),1"

    def mid(self):
        return f"{self.svar()}=MID$({self.svar()},{self.r.randint(1, 9)},1)"

    def plain(self):
        return self.r.choice(["CLS", "RETURN", "BEEP", "END", "INPUT A$", "A$=INKEY$",
                              "SOUND 1000,10", "NEXT"])


KINDS = [
    ("assignment", 22), ("print_string", 18), ("for_next", 4), ("gosub", 10), ("remark", 6),
    ("data", 3), ("plain", 10), ("print_at_plain", 5), ("print_at_expression", 3),
    ("poke", 3), ("peek", 3), ("call", 2), ("himem", 1), ("if_then_else", 6), ("chr_code", 2),
    ("line_statement", 1), ("mid", 1),
]
# How many statements a line holds, and how often.
STATEMENT_COUNTS = [(1, 35), (2, 35), (3, 20), (4, 10)]


def write_listing(path, lines, seed):
    rnd = random.Random(seed)
    maker = StatementMaker(rnd)
    kinds = [getattr(maker, name) for name, _ in KINDS]
    weights = [w for _, w in KINDS]
    counts = [c for c, _ in STATEMENT_COUNTS]
    count_weights = [w for _, w in STATEMENT_COUNTS]
    out = open(path, "wb") if path != "-" else sys.stdout.buffer
    chunk = []
    for i in range(lines):
        n = rnd.choices(counts, count_weights)[0]
        body = ":".join(f() for f in rnd.choices(kinds, weights, k=n))
        chunk.append(f"{i % LAST_LINE_NUMBER + 1} {body}\r\n")
        if len(chunk) == 65536:
            out.write("".join(chunk).encode("ascii"))
            chunk.clear()
    out.write("".join(chunk).encode("ascii"))
    if out is not sys.stdout.buffer:
        out.close()


def write_table(path, rows):
    if not 1 <= rows <= TABLE_ROW_LIMIT:
        sys.exit(f"make_listing.py: --rows must be 1 to {TABLE_ROW_LIMIT}")
    addresses = (KNOWN + FILLER)[:rows]
    with open(path, "wb") as out:
        out.write("".join(f"{a},{PAIRS[a]}\r\n" for a in addresses).encode("ascii"))


def corpus_lines(folder):
    """The numbered lines of the listings in `folder`, each without its number, as read by the
    converter: lines end at CR, LF, CR LF or LF CR, and 0x1A ends a file's data."""
    number = re.compile(rb"[ \t]*[0-9]{1,5}(?![0-9])")
    lines = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            continue
        with open(path, "rb") as listing:
            data = listing.read().split(b"\x1a")[0]
        for line in re.split(rb"\r\n|\n\r|\r|\n", data):
            found = number.match(line)
            if found:
                lines.append(line[found.end():])
    return lines


def write_corpus_listing(path, count, folder):
    lines = corpus_lines(folder)
    if not lines:
        sys.exit(f"make_listing.py: no numbered line in {folder}")
    with open(path, "wb") as out:
        for i in range(count):
            out.write(str(i % LAST_LINE_NUMBER + 1).encode("ascii") + lines[i % len(lines)] + b"\r\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--lines", type=int, default=1_000_000, help="lines of the listing")
    parser.add_argument("--seed", type=int, default=100, help="seed of the statement mix")
    parser.add_argument("--out", help="listing file to write ('-' for standard output)")
    parser.add_argument("--table", help="NEC100.DAT file to write")
    parser.add_argument("--rows", type=int, default=TABLE_ADDRESS_COUNT, help="rows of the table")
    parser.add_argument("--corpus", help="folder of real listings to repeat instead")
    args = parser.parse_args()
    if args.out is None and args.table is None:
        parser.error("give --out, --table or both")
    if args.lines < 0:
        parser.error("--lines must not be negative")
    if args.table:
        write_table(args.table, args.rows)
    if args.out and args.corpus:
        write_corpus_listing(args.out, args.lines, args.corpus)
    elif args.out:
        write_listing(args.out, args.lines, args.seed)


if __name__ == "__main__":
    main()
