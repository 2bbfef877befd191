"""The listening positions of a far-field closed box against the baffled
piston, |2 J1(x)/x| from scipy.special.j1.

usage: piston_lp_vs_scipy.py <quenor-simdump>

Runs quenor-simdump on closed_box_ideal_lp.kav (next to this script): one
unit of radius a = sqrt(Sd/pi) at the origin, far field, positions 0..17 at
-85..85 degrees in the horizontal plane, 18 at (0, 30) and 19 at (30, 30).
Wherever x = 2 pi f a sin(theta)/344 < 10 in each plane:
  - 10^((lp_k - splMag)/20) lies within 0.007 of |2 J1(x)/x| (within 0.014
    of the product of both planes for position 19);
  - lp_k's phase less splPhase lies within 1e-6 rad of the off-axis lag
    -0.006 a f (|g| + |h|), modulo 2 pi.
"""
import csv
import math
import os
import re
import subprocess
import sys
import tempfile

import numpy as np
from scipy.special import j1

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "closed_box_ideal_lp.kav")
UNIT = os.path.join(HERE, "xcheck_woofer_ideal.unt")


def positions():
    """(k, g, h) in degrees for the 20 positions of the fixture."""
    out = [(k, -85 + 10 * k, 0) for k in range(18)]
    return out + [(18, 0, 30), (19, 30, 30)]


def piston_radius():
    with open(UNIT, encoding="latin-1") as f:
        for line in f:
            m = re.match(r"^\s*Sd\.val=(\S+)", line.rstrip("\r\n"))
            if m:
                return math.sqrt(float(m.group(1)) / math.pi)
    raise RuntimeError(f"{UNIT}: no Sd")


def piston(x):
    """|2 J1(x)/x|, 1 at x = 0."""
    x = np.asarray(x, dtype=float)
    safe = np.where(x == 0, 1.0, x)
    return np.where(x == 0, 1.0, np.abs(2 * j1(safe) / safe))


def main(simdump):
    with tempfile.TemporaryDirectory() as out_dir:
        result = subprocess.run([simdump, FIXTURE, "--out", out_dir], capture_output=True, text=True)
        if result.stderr:
            print(result.stderr, end="")
        if result.returncode != 0:
            print(f"quenor-simdump exited with {result.returncode}")
            print("0 passed, 1 failed")
            return 1
        with open(os.path.join(out_dir, "1-closed_box_ideal_lp.csv"), newline="") as f:
            rows = [{k: float(v) for k, v in r.items()} for r in csv.DictReader(f)]
    a = piston_radius()
    f = np.array([r["f"] for r in rows])
    on_mag = np.array([r["splMag"] for r in rows])
    on_phase = np.radians([r["splPhase"] for r in rows])
    passed = failed = 0
    for k, g_deg, h_deg in positions():
        g, h = math.radians(g_deg), math.radians(h_deg)
        lp_mag = np.array([r[f"lp{k}Mag"] for r in rows])
        lp_phase = np.radians([r[f"lp{k}Phase"] for r in rows])
        xg = 2 * math.pi * f * a * abs(math.sin(g)) / 344
        xh = 2 * math.pi * f * a * abs(math.sin(h)) / 344
        used = (xg < 10) & (xh < 10)
        want = piston(xg) * piston(xh)
        got = 10 ** ((lp_mag - on_mag) / 20)
        level_limit = 0.014 if g != 0 and h != 0 else 0.007
        level_err = np.abs(got - want)[used]
        lag = -0.006 * a * f * (abs(g) + abs(h))
        phase_err = np.abs(np.angle(np.exp(1j * (lp_phase - on_phase - lag))))[used]
        ok = used.sum() > 0 and level_err.max() <= level_limit and phase_err.max() <= 1e-6
        print(f"position {k:2d} ({g_deg:+4d}, {h_deg:+3d}): {used.sum():4d} points, "
              f"level error {level_err.max():.5f} (limit {level_limit}), "
              f"phase error {phase_err.max():.2e} rad")
        if ok:
            passed += 1
        else:
            failed += 1
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
