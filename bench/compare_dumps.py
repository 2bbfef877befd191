#!/usr/bin/env python3
"""Compares two trees of dumps (bench/dump_fixtures.sh) number by number.

Two numbers of a table agree when |a - b| <= rel * max(|a|, |b|, S, F),
where S is the column's full scale: the largest magnitude of that column
(the number in that place of every line) in the file before, and F a floor
(--floor, default 1e-3) for a column that holds nothing but rounding
noise about 0. A phase column of a table (its name holds "phase") is in
degrees, and its scale is at least the half turn, 180. A value far below
its column's scale (a phase near 0 degrees, a level near 0 dB, a current
that nearly cancels) carries the rounding of the sum that made it, which is
a part of the scale and not of itself: a phase error of e radians is a
relative error e of the complex value it comes from. Texts that are not
numbers must be equal; so must the lists of files.

usage: bench/compare_dumps.py BEFORE AFTER [--rel 1e-9] [--floor 1e-3]
"""
import argparse
import math
import os
import re
import sys

NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?|[-+]?(?:nan|inf)", re.I)


def tokens(line):
    """The line cut into what lies between numbers and the numbers."""
    texts, numbers = [], []
    pos = 0
    for m in NUMBER.finditer(line):
        texts.append(line[pos:m.start()])
        numbers.append(m.group())
        pos = m.end()
    texts.append(line[pos:])
    return texts, numbers


def column_scales(lines, path):
    scales = {}
    # A table's phases: a data line holds one number per column.
    if path.endswith(".csv") and lines:
        for place, name in enumerate(lines[0].split(",")):
            if "phase" in name.lower():
                scales[place] = 180.0
    for line in lines:
        for place, number in enumerate(tokens(line)[1]):
            value = abs(float(number))
            if math.isfinite(value):
                scales[place] = max(scales.get(place, 0.0), value)
    return scales


def compare_file(path_a, path_b, rel, floor, report):
    """(values that differ beyond rel, largest difference relative to its bound's scale)"""
    with open(path_a, errors="replace") as f:
        text_a = f.read()
    with open(path_b, errors="replace") as f:
        text_b = f.read()
    if text_a == text_b:
        return 0, 0.0
    lines_a = text_a.splitlines()
    lines_b = text_b.splitlines()
    if len(lines_a) != len(lines_b):
        report(f"{path_b}: {len(lines_b)} lines, {len(lines_a)} before")
        return 1, 0.0
    scales = column_scales(lines_a, path_a)
    bad = 0
    worst = 0.0
    for number, (la, lb) in enumerate(zip(lines_a, lines_b), 1):
        if la == lb:
            continue
        (texts_a, nums_a), (texts_b, nums_b) = tokens(la), tokens(lb)
        if texts_a != texts_b or len(nums_a) != len(nums_b):
            bad += 1
            if bad <= 3:
                report(f"{path_b}:{number}: text differs\n  before: {la[:200]}\n  after:  {lb[:200]}")
            continue
        for place, (a, b) in enumerate(zip(nums_a, nums_b)):
            if a == b:
                continue
            x, y = float(a), float(b)
            if math.isnan(x) or math.isnan(y) or math.isinf(x) or math.isinf(y):
                ok = (math.isnan(x) and math.isnan(y)) or x == y
                difference = 0.0 if ok else math.inf
            else:
                size = max(abs(x), abs(y), scales.get(place, 0.0), floor)
                difference = abs(x - y) / size if size > 0 else 0.0
                ok = difference <= rel
            worst = max(worst, difference)
            if not ok:
                bad += 1
                if bad <= 3:
                    report(f"{path_b}:{number}: {a} before, {b} after (column scale {scales.get(place, 0.0):.3g})")
    return bad, worst


def listing(root):
    found = set()
    for dirpath, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(dirpath, name), root))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--rel", type=float, default=1e-9)
    parser.add_argument("--floor", type=float, default=1e-3)
    args = parser.parse_args()
    problems = []
    worst, worst_file = 0.0, ""
    before, after = listing(args.before), listing(args.after)
    for missing in sorted(before ^ after):
        problems.append(f"only in {'before' if missing in before else 'after'}: {missing}")
    common = sorted(before & after)
    for name in common:
        bad, w = compare_file(os.path.join(args.before, name), os.path.join(args.after, name), args.rel,
                              args.floor, problems.append)
        if w > worst:
            worst, worst_file = w, name
        if bad > 3:
            problems.append(f"{name}: {bad} values differ in all")
    print(f"{len(common)} files compared; largest difference {worst:.3g} of its scale"
          + (f" ({worst_file})" if worst_file else ""))
    for p in problems:
        print(p)
    print("agree" if not problems else f"{len(problems)} problems")
    return 0 if not problems else 1


if __name__ == "__main__":
    sys.exit(main())
