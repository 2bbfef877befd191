"""The tolerance runs of tol_rr and tol_rc against closed forms.

usage: tol_closed_form.py <quenor-simdump> <golden tol_rr-impedance.tol>

tol_rr (8 + 8 ohm, both +-10 %): 4 exhaustive runs; |Z| nominal 16, min
14.4, max 17.6 at every point; its impedance export equals the golden file.
tol_rc (10 ohm + 10 uF in series, both +-10 %): at every point the min and
max |Z| equal the extremes of |R + 1/(j w C)| over the four corners worked
out here, 1e-6 relative (the total impedance carries the program's 1e-9 S
in parallel, far below that).
"""
import csv
import itertools
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RELATIVE = 1e-6


def run(simdump, case, out_dir):
    result = subprocess.run([simdump, os.path.join(HERE, case + ".kav"), "--tolerance",
                             "--out", out_dir], capture_output=True, text=True)
    print(result.stdout + result.stderr, end="")
    if result.returncode != 0:
        raise RuntimeError(f"quenor-simdump exited with {result.returncode}")
    with open(os.path.join(out_dir, f"1-{case}.tol.csv"), newline="") as f:
        table = list(csv.reader(f))
    rows = [[float(v) for v in row] for row in table[1:]]
    return result.stdout.strip(), {n: [r[k] for r in rows] for k, n in enumerate(table[0])}


def close(ours, reference):
    return abs(ours - reference) <= RELATIVE * abs(reference)


def tol_rr(simdump, golden, tmp):
    out_dir = os.path.join(tmp, "rr")
    printed, dump = run(simdump, "tol_rr", out_dir)
    good = printed == "runs=4 exhaustive=1"
    for i, f in enumerate(dump["f"]):
        for name, expected in (("zNominal", 16.0), ("zMin", 14.4), ("zMax", 17.6)):
            if not close(dump[name][i], expected):
                print(f"tol_rr {name} at {f:.6g} Hz: {dump[name][i]!r}, expected {expected}")
                good = False
    with open(os.path.join(out_dir, "1-tol_rr-impedance.tol"), "rb") as f:
        written = f.read()
    with open(golden, "rb") as f:
        if written != f.read():
            print("tol_rr: the impedance export differs from the golden file")
            good = False
    print(f"tol_rr: {'ok' if good else 'off'}")
    return good


def tol_rc(simdump, tmp):
    printed, dump = run(simdump, "tol_rc", os.path.join(tmp, "rc"))
    good = printed == "runs=4 exhaustive=1"
    worst = 0.0
    for i, f in enumerate(dump["f"]):
        w = 2 * math.pi * f
        corners = [math.hypot(10 * a, 1 / (w * 10e-6 * b))
                   for a, b in itertools.product((0.9, 1.1), repeat=2)]
        for name, expected in (("zMin", min(corners)), ("zMax", max(corners)),
                               ("zNominal", math.hypot(10, 1 / (w * 10e-6)))):
            worst = max(worst, abs(dump[name][i] - expected) / expected)
            if not close(dump[name][i], expected):
                print(f"tol_rc {name} at {f:.6g} Hz: {dump[name][i]!r}, expected {expected!r}")
                good = False
    for f0, hi, lo, nominal in ((100, 177.1806, 144.9660, 159.4688),
                                (1000, 20.8259, 17.0394, 18.7964),
                                (10000, 11.1412, 9.1156, 10.1259)):
        i = dump["f"].index(float(f0))
        for name, expected in (("zMax", hi), ("zMin", lo), ("zNominal", nominal)):
            if abs(dump[name][i] - expected) > 5e-5:
                print(f"tol_rc {name} at {f0} Hz: {dump[name][i]:.6f}, expected {expected}")
                good = False
    print(f"tol_rc: worst relative error {worst:.2e}, {'ok' if good else 'off'}")
    return good


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    with tempfile.TemporaryDirectory() as tmp:
        good = tol_rr(sys.argv[1], sys.argv[2], tmp)
        good = tol_rc(sys.argv[1], tmp) and good
    print("passed" if good else "FAILED")
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
