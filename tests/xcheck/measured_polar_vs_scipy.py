"""The polar levels of a measured-data driver against hand-computed levels
and the baffled piston, |2 J1(x)/x| from scipy.special.j1.

usage: measured_polar_vs_scipy.py <quenor-simdump>

Runs quenor-simdump --polar on measured_polar.kav (next to this script;
drawn by `quenor_xcheck_dump measured_polar_fixture`): one unit with a flat
90 dB/V response driven at 2.83 V, far field, polar slot 0 at 1000 Hz,
which the 500-point grid places at its first point at or above 1000 Hz.
  - every row of each design's curves has splMag 20 log10(2.83) + 90 dB;
  - "imported": the off-axis text levels at 500 and 2000 Hz, weighted by
    w = ln(f/500)/ln(4) at the slot's frequency f, interpolated linearly in
    angle, mirrored for negative angles, within 1e-4 dB;
  - "praxis": the same horizontal levels of one frequency, within 1e-4 dB;
  - "piston": 20 log10 |2 J1(x)/x| relative to 0 degrees, x = 2 pi f 0.1
    sin(a)/344, within 0.3 dB.
"""
import csv
import math
import os
import subprocess
import sys
import tempfile

import numpy as np
from scipy.special import j1

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "measured_polar.kav")
ON_AXIS = 90 + 20 * math.log10(2.83)
H_500 = [(0, 0), (30, -3), (60, -9), (90, -20)]
H_2000 = [(0, 0), (30, -6), (60, -12), (90, -24)]


def grid():
    """The design's 500-point log grid 20..20000 Hz."""
    return 20 * (1000 ** (np.arange(500) / 499))


def level(pairs, angle):
    a = abs(angle)
    angles = [p[0] for p in pairs]
    levels = [p[1] for p in pairs]
    return float(np.interp(a, angles, levels))


def read_rows(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def main(simdump):
    f_slot = next(f for f in grid() if f >= 1000)
    w = math.log(f_slot / 500) / math.log(4)
    passed = failed = 0

    def check(ok, text):
        nonlocal passed, failed
        if ok:
            passed += 1
        else:
            failed += 1
            print("FAIL", text)

    with tempfile.TemporaryDirectory() as out_dir:
        result = subprocess.run([simdump, FIXTURE, "--polar", "--out", out_dir],
                                capture_output=True, text=True)
        if result.stderr:
            print(result.stderr, end="")
        if result.returncode != 0:
            print(f"quenor-simdump exited with {result.returncode}")
            print("0 passed, 1 failed")
            return 1
        for n, nick in enumerate(["imported", "piston", "praxis"], start=1):
            rows = read_rows(os.path.join(out_dir, f"{n}-{nick}.csv"))
            worst = max(abs(float(r["splMag"]) - ON_AXIS) for r in rows)
            check(len(rows) == 500 and worst < 1e-6, f"{nick}: splMag off by {worst} dB")
            polar = read_rows(os.path.join(out_dir, f"{n}-{nick}.polar.csv"))
            axis = next(float(r["f0"]) for r in polar if float(r["angle"]) == 0)
            for r in polar:
                a = float(r["angle"])
                got = float(r["f0"])
                if nick == "imported":
                    want = ON_AXIS + (1 - w) * level(H_500, a) + w * level(H_2000, a)
                    check(abs(got - want) < 1e-4, f"{nick} {a}: {got} != {want}")
                elif nick == "praxis":
                    want = ON_AXIS + level(H_500, a)
                    check(abs(got - want) < 1e-4, f"{nick} {a}: {got} != {want}")
                else:
                    x = 2 * math.pi * f_slot * 0.1 * math.sin(math.radians(a)) / 344
                    if x > 3:
                        continue
                    p = 1.0 if x == 0 else abs(2 * j1(x) / x)
                    want = 20 * math.log10(p)
                    check(abs(got - axis - want) < 0.3, f"{nick} {a}: {got - axis} != {want}")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
