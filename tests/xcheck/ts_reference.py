"""Shared pieces of the loudspeaker reference checks (ref_ts_*.py): running
quenor-simdump, reading its tables and the fixture's own values, and
counting results the way the other cross-checks print them."""
import csv
import glob
import math
import os
import subprocess
import tempfile

RHO = 1.18


def run_simdump(simdump, fixture, out_dir, curves=False):
    """Runs simdump as a user would; returns the finished process."""
    args = [simdump, fixture] + (["--curves"] if curves else []) + ["--out", out_dir]
    return subprocess.run(args, capture_output=True, text=True)


def read_table(path):
    """(header, {column: [values]}, row count) of a simdump CSV."""
    with open(path, newline="") as f:
        table = list(csv.reader(f))
    header, rows = table[0], [[float(v) for v in row] for row in table[1:]]
    columns = {name: [row[k] for row in rows] for k, name in enumerate(header)}
    return header, columns, len(rows)


def first_design(out_dir):
    """The paths of design 1's table and curve table (curves may be None)."""
    tables = sorted(glob.glob(os.path.join(out_dir, "1-*.csv")))
    curves = [p for p in tables if p.endswith(".curves.csv")]
    plain = [p for p in tables if not p.endswith((".curves.csv", ".time.csv"))]
    if len(plain) != 1:
        raise RuntimeError(f"expected one table of design 1, found {tables}")
    return plain[0], (curves[0] if curves else None)


def dump_first_table(simdump, kav, tally):
    """Runs simdump on kav and reads design 1's table (see read_table);
    None, counted as a failure, when simdump fails."""
    with tempfile.TemporaryDirectory() as out:
        result = run_simdump(simdump, kav, out)
        print(result.stderr, end="")
        if result.returncode != 0:
            tally.check(False, f"quenor-simdump exited with {result.returncode}")
            return None
        return read_table(first_design(out)[0])


def key_values(path, encoding="latin-1"):
    """Every "name.val=number" line of a driver or project file, by name."""
    values = {}
    with open(path, encoding=encoding) as f:
        for line in f:
            name, sep, rest = line.strip().partition(".val=")
            if sep and name not in values:
                values[name] = float(rest)
    return values


def log_crossing(f, y, level, start=0):
    """The first frequency from index start on where y rises through level,
    interpolated on a log-frequency axis; None when it never does."""
    for i in range(max(start, 1), len(y)):
        if y[i - 1] < level <= y[i]:
            t = (level - y[i - 1]) / (y[i] - y[i - 1])
            return math.exp(math.log(f[i - 1]) + t * math.log(f[i] / f[i - 1]))
    return None


class Tally:
    """Prints each check and the "N passed, M failed" line."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, text):
        print(("ok    " if ok else "FAIL  ") + text)
        if ok:
            self.passed += 1
        else:
            self.failed += 1

    def near(self, what, value, expected, tolerance, unit=""):
        self.check(value is not None and abs(value - expected) <= tolerance,
                   f"{what}: {value if value is None else f'{value:.6g}'}{unit}, "
                   f"expected {expected:.6g} +- {tolerance:g}{unit}")

    def finish(self):
        print(f"{self.passed} passed, {self.failed} failed")
        return 0 if self.failed == 0 else 1
