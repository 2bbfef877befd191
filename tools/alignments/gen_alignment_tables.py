#!/usr/bin/env python3
"""Writes src/model/loudspeaker/enclosures/alignment_tables_data.inc, the design data of
the enclosure wizard (docs/alignment-tables.md explains every table).

    gen_alignment_tables.py            write the table
    gen_alignment_tables.py --check    regenerate and compare byte for byte
    gen_alignment_tables.py --rederive DUMP
                                       solve ten rows again and compare them
                                       with the compiled table that
                                       `DUMP alignment_tables` prints (1e-4)

Needs python3 with numpy and scipy.
"""
import math
import os
import subprocess
import sys
import warnings

import numpy as np
from scipy.interpolate import PchipInterpolator
from scipy.optimize import brentq, fsolve

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "src", "model", "loudspeaker", "enclosures",
                   "alignment_tables_data.inc")
BOX_Q = (3, 7, 15)
SQRT2 = math.sqrt(2.0)
RESIDUAL = 1e-9

# Rows the design data was published with; stored as given.
SBB4_STORED = {(3, "0.33"): 1.8114, (7, "0.25"): 3.7114, (7, "0.37"): 1.6392, (7, "0.70"): 0.4144,
               (15, "0.31"): 2.465, (15, "0.34"): 2.0357}
QB3_ANCHORS = {(7, "0.10"): (3.8416, 34.3925), (7, "0.20"): (1.9393, 7.7775), (7, "0.30"): (1.3145, 2.8421),
               (7, "0.56"): (0.7677, 0.0111), (3, "0.10"): (4.3303, 31.2904), (3, "0.56"): (0.7911, 0.0033),
               (15, "0.10"): (3.6841, 35.4793), (15, "0.56"): (0.7635, 0.0128)}
SC4_ANCHORS = {(7, "0.25"): (1.0338, 3.8961), (7, "0.35"): (1.0926, 1.8347), (7, "0.45"): (0.8992, 0.6868),
               (7, "0.70"): (0.6116, 0.1946), (3, "0.25"): (1.0093, 3.408), (3, "0.70"): (0.584, 0.0096),
               (15, "0.25"): (1.042, 4.089), (15, "0.70"): (0.6271, 0.2823)}
RADIATOR = [(2.1, 8.21), (2.02, 7.26), (1.94, 6.38), (1.88, 5.76), (1.82, 5.2), (1.77, 4.76), (1.73, 4.33),
            (1.68, 4.01), (1.64, 3.65), (1.59, 3.34), (1.56, 3.08), (1.51, 2.78), (1.48, 2.58), (1.45, 2.38),
            (1.42, 2.2), (1.39, 2.06), (1.35, 1.91), (1.33, 1.8), (1.3, 1.66), (1.26, 1.53), (1.23, 1.41),
            (1.21, 1.3), (1.19, 1.22), (1.16, 1.12), (1.13, 1.03), (1.1, 0.96), (1.06, 0.87), (1.03, 0.8),
            (1.0, 0.73), (0.98, 0.69), (0.95, 0.65), (0.92, 0.6), (0.9, 0.55), (0.87, 0.52), (0.84, 0.48),
            (0.81, 0.44), (0.78, 0.39), (0.75, 0.37), (0.72, 0.33), (0.7, 0.31), (0.68, 0.28)]
BANDPASS1_S = (0.7, 0.6, 0.5)
BANDPASS1_STORED = {(3, 0): 0.8429, (4, 0): 0.8772}
BANDPASS3_ANCHORS = {0: (1.437, 1.129, 0.885, 8.96, 14.0), 23: (0.713, 1.27, 0.787, 1.858, 4.471),
                     36: (0.468, 1.418, 0.704, 0.7, 2.532), 55: (0.265, 1.736, 0.575, 0.186, 1.427),
                     74: (0.146, 2.251, 0.444, 0.049, 0.997)}
BANDPASS3_ROWS = 75


def qts_column(first, count):
    """Decimal Qts literals, each formatted on its own (no accumulated sum)."""
    return ["%.2f" % ((round(first * 100) + i) / 100) for i in range(count)]


def vented_coefficients(h, alpha, qts, ql):
    """a1, a2, a3 of D(s) = s^4 + a1 s^3 + a2 s^2 + a3 s + 1 (s in units of the box tuning)."""
    sh = math.sqrt(h)
    a1 = (ql + h * qts) / (sh * ql * qts)
    a2 = (h + (alpha + 1 + h * h) * ql * qts) / (h * ql * qts)
    a3 = (h * ql + qts) / (sh * ql * qts)
    return a1, a2, a3


def magnitude_terms(h, alpha, qts, ql):
    """c6, c4, c2 of |D(jw)|^2 = w^8 + c6 w^6 + c4 w^4 + c2 w^2 + 1."""
    a1, a2, a3 = vented_coefficients(h, alpha, qts, ql)
    return a1 * a1 - 2 * a2, a2 * a2 - 2 * a1 * a3 + 2, a3 * a3 - 2 * a2


def sbb4_alpha(qts, ql):
    """D is the perfect square (s^2 + a s + 1)^2 with h = 1, a = (1/Qts + 1/Q_L)/2."""
    return (1 / (2 * qts) - 1 / (2 * ql)) ** 2


def qb3_row(qts, ql):
    """(h, alpha) with c6 = c4 = 0: c6 = 0 fixes a2 = a1^2/2, leaving c4(h) = 0."""
    def c4(h):
        a1, _, a3 = vented_coefficients(h, 0.0, qts, ql)
        return a1 ** 4 / 4 - 2 * a1 * a3 + 2
    grid = np.linspace(0.3, 8.0, 3000)
    values = [c4(h) for h in grid]
    roots = [brentq(c4, grid[i], grid[i + 1], xtol=1e-15)
             for i in range(len(grid) - 1) if values[i] * values[i + 1] < 0]
    if len(roots) != 1:
        raise SystemExit("QB3 Q_L %g Qts %g: %d tunings" % (ql, qts, len(roots)))
    h = roots[0]
    a1, _, _ = vented_coefficients(h, 0.0, qts, ql)
    alpha = (a1 * a1 / 2 * h * ql * qts - h) / (ql * qts) - 1 - h * h
    return h, alpha


def sc4_residual(x, qts, ql):
    h, alpha, u = x
    c6, c4, c2 = magnitude_terms(h, alpha, qts, ql)
    return [c6 - 4 * SQRT2 * u ** 3, c4 - 10 * u * u, c2 - 4 * SQRT2 * u]


def solve(residual, guess, args):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        x = fsolve(residual, guess, args=args, xtol=1e-14)
    if max(abs(v) for v in residual(x, *args)) > RESIDUAL:
        raise SystemExit("no solution near %s for %s" % (guess, args))
    return [float(v) for v in x]


def sc4_column(ql, qts_values):
    """(h, alpha, u) by continuation from the Qts 0.45 row, where the
    Chebyshev parameter u changes sign (SC4 above, C4 below, B4 at 0)."""
    start = qts_values.index("0.45")
    guess = [0.8992, 0.6868, -0.19]
    rows = {}
    for order in (range(start, len(qts_values)), range(start, -1, -1)):
        g = guess
        for i in order:
            g = solve(sc4_residual, g, (float(qts_values[i]), ql))
            rows[i] = g
    return [rows[i] for i in range(len(qts_values))]


def b4_checks():
    """At Q_L 1e9 both generators must give the textbook B4."""
    ql = 1e9

    def qb3_b4(x):
        h, alpha, qts = x
        return list(magnitude_terms(h, alpha, qts, ql))

    def sc4_b4(x):
        h, alpha, qts = x
        return sc4_residual([h, alpha, 0.0], qts, ql)
    out = []
    for f in (qb3_b4, sc4_b4):
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            h, alpha, qts = fsolve(f, [1.1, 1.3, 0.4], xtol=1e-14)
        out.append((qts, h, alpha))
        for got, want in zip((qts, h, alpha), (math.sqrt(2 - SQRT2) / 2, 1.0, SQRT2)):
            if abs(got - want) > 1e-6:
                raise SystemExit("B4 check failed: %s" % ((qts, h, alpha),))
    return out


def bandpass3_rows():
    """Anchors at their places on a geometric Qts scale; Qts geometric between
    anchors, each ratio by monotone cubic interpolation of ln(ratio) over ln Qts."""
    idx = sorted(BANDPASS3_ANCHORS)
    lq = np.log([BANDPASS3_ANCHORS[i][0] for i in idx])
    ratios = [PchipInterpolator(lq[::-1], np.log([BANDPASS3_ANCHORS[j][col] for j in idx])[::-1])
              for col in range(1, 5)]
    rows = []
    for i in range(BANDPASS3_ROWS):
        if i in BANDPASS3_ANCHORS:
            rows.append(BANDPASS3_ANCHORS[i])
            continue
        k = max(j for j in range(len(idx) - 1) if idx[j] < i)
        t = (i - idx[k]) / (idx[k + 1] - idx[k])
        lnq = lq[k] + t * (lq[k + 1] - lq[k])
        row = [math.exp(lnq)] + [math.exp(float(r(lnq))) for r in ratios]
        rows.append(tuple(round(v, 4) for v in row))
    return rows


def fmt(v):
    return repr(float(v))


def generate():
    qts_sbb4 = qts_column(0.20, 51)
    qts_qb3 = qts_column(0.10, 47)
    qts_sc4 = qts_column(0.25, 46)
    out = ["// Written by tools/alignments/gen_alignment_tables.py; do not edit by hand.",
           "// Columns of the vented tables: box Q (leakage) 3, 7, 15.", ""]

    out.append("constexpr AlignmentBoxQRow kSbb4Rows[] = {")
    for q in qts_sbb4:
        alphas = [SBB4_STORED.get((ql, q), round(sbb4_alpha(float(q), ql), 4)) for ql in BOX_Q]
        out.append("    {%s, {%s}}," % (q, ", ".join(fmt(a) for a in alphas)))
    out.append("};")

    def tuned(name, qts_values, anchors, columns):
        out.append("constexpr AlignmentTunedRow %s[] = {" % name)
        for i, q in enumerate(qts_values):
            hs, alphas = [], []
            for c, ql in enumerate(BOX_Q):
                h, alpha = anchors.get((ql, q), (round(columns[c][i][0], 4), round(columns[c][i][1], 4)))
                hs.append(h)
                alphas.append(alpha)
            out.append("    {%s, {%s}, {%s}}," % (q, ", ".join(fmt(h) for h in hs), ", ".join(fmt(a) for a in alphas)))
        out.append("};")

    qb3 = [[qb3_row(float(q), ql) for q in qts_qb3] for ql in BOX_Q]
    check_columns("QB3", qb3, qts_qb3, lambda h, a, q, ql: magnitude_terms(h, a, q, ql)[:2])
    tuned("kQb3Rows", qts_qb3, QB3_ANCHORS, qb3)
    sc4 = [sc4_column(ql, qts_sc4) for ql in BOX_Q]
    check_columns("SC4", sc4, qts_sc4, None)
    tuned("kSc4Rows", qts_sc4, SC4_ANCHORS, sc4)

    out.append("constexpr AlignmentRadiatorRow kRadiatorRows[] = {")
    for q, (h, alpha) in zip(qts_column(0.20, 41), RADIATOR):
        out.append("    {%s, %s, %s}," % (q, fmt(h), fmt(alpha)))
    out.append("};")

    out.append("constexpr AlignmentBandpass1Row kBandpass1Rows[] = {")
    for g in range(-8, 9):
        qbp = [BANDPASS1_STORED.get((g, c), round(10 ** (g / 40) / (2 * s), 4)) for c, s in enumerate(BANDPASS1_S)]
        out.append("    {%d, {%s}}," % (g, ", ".join(fmt(v) for v in qbp)))
    out.append("};")

    rows = bandpass3_rows()
    check_bandpass3(rows)
    out.append("constexpr AlignmentBandpass3Row kBandpass3Rows[] = {")
    for row in rows:
        out.append("    {%s}," % ", ".join(fmt(v) for v in row))
    out.append("};")
    return "\n".join(out) + "\n"


def check_columns(name, columns, qts_values, terms):
    for c, ql in enumerate(BOX_Q):
        previous = math.inf
        for i, row in enumerate(columns[c]):
            q = float(qts_values[i])
            res = terms(row[0], row[1], q, ql) if terms else sc4_residual(row, q, ql)
            if max(abs(v) for v in res) > RESIDUAL:
                raise SystemExit("%s Q_L %d Qts %s: residual %g" % (name, ql, qts_values[i], max(map(abs, res))))
            if not 0 < row[1] < previous:
                raise SystemExit("%s Q_L %d Qts %s: alpha not positive and falling" % (name, ql, qts_values[i]))
            previous = row[1]


def check_bandpass3(rows):
    for a, b in zip(rows, rows[1:]):
        ok = b[0] < a[0] and b[1] >= a[1] and b[2] <= a[2] and b[3] <= a[3] and b[4] <= a[4]
        if not ok:
            raise SystemExit("bandpass III rows %s, %s are not monotone" % (a, b))
    for row in rows:
        if abs(row[1] * row[2] - 1) > 0.01:
            raise SystemExit("bandpass III row %s: f1 f2 / fs^2 off by more than 1 %%" % (row,))


def rederive(dump):
    """Ten rows solved again, against the compiled table."""
    text = subprocess.run([dump, "alignment_tables"], check=True, capture_output=True, text=True).stdout
    table = {}
    for line in text.splitlines():
        parts = line.split(",")
        table[(parts[0], parts[1], parts[2])] = [float(v) for v in parts[3:]]
    checks = []
    for ql, q in ((3, "0.20"), (7, "0.40"), (15, "0.33")):
        h, alpha = qb3_row(float(q), ql)
        checks.append((("qb3", str(ql), q), [h, alpha]))
    sc4 = {ql: sc4_column(ql, qts_column(0.25, 46)) for ql in (7, 15)}
    for ql, q in ((7, "0.38"), (15, "0.40"), (15, "0.55")):
        h, alpha, _ = sc4[ql][qts_column(0.25, 46).index(q)]
        checks.append((("sc4", str(ql), q), [h, alpha]))
    checks.append((("sbb4", "7", "0.45"), [1.0, sbb4_alpha(0.45, 7)]))
    checks.append((("sbb4", "3", "0.62"), [1.0, sbb4_alpha(0.62, 3)]))
    checks.append((("bp1", "1", "-5"), [10 ** (-5 / 40) / 1.2]))
    bp3 = bandpass3_rows()
    checks.append((("bp3", "-", "40"), list(bp3[40])))
    bad = 0
    for key, want in checks:
        got = table.get(key)
        if got is None or len(got) != len(want) or any(abs(g - w) > 1e-4 + 1e-9 for g, w in zip(got, want)):
            print("row %s: table %s, rederived %s" % (key, got, want))
            bad += 1
    b4 = b4_checks()
    print("B4 at Q_L 1e9 (Qts, h, alpha): QB3 %s, SC4 %s" % (tuple(b4[0]), tuple(b4[1])))
    print("%d rows rederived, %d differ" % (len(checks), bad))
    return 1 if bad else 0


def main(argv):
    if len(argv) >= 2 and argv[1] == "--rederive":
        return rederive(argv[2])
    b4_checks()
    text = generate()
    if len(argv) >= 2 and argv[1] == "--check":
        with open(OUT, encoding="utf-8") as f:
            same = f.read() == text
        print("alignment_tables_data.inc is %s" % ("current" if same else "out of date"))
        return 0 if same else 1
    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
