"""The direct term of a side-mounted diffraction item against |2 J1(ka)/ka|."""
import math
import os
import sys

import numpy as np
from scipy.special import j1

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from merge_check import dump, report  # noqa: E402


def check_radius(dump_exe, radius, band, checks):
    t = dump([dump_exe, "merge_piston", repr(radius)])
    ka = 2 * math.pi * t["f"] * radius / 344
    direct = t["direct"]
    lo, hi = band
    idx = np.arange(len(ka))
    inside = (idx >= lo) & (idx <= hi)
    want = np.abs(2 * j1(ka[inside]) / ka[inside])
    err = np.abs(direct[inside] - want)
    worst = int(np.argmax(err))
    label = f"radius {radius * 1000:g} mm"
    checks.append((f"{label} band {lo}-{hi}", err[worst] <= 0.007 and ka[lo] >= 0.1 and ka[hi] < 10,
                   f"worst {err[worst]:.5f} at index {lo + worst}, ka {ka[lo]:.4f}..{ka[hi]:.4f}"))
    checks.append((f"{label} below", np.all(direct[:lo] == 1), f"indices 0-{lo - 1} exactly 1"))
    checks.append((f"{label} above", np.all(direct[hi + 1:] == 1e-7), f"indices {hi + 1}-499 exactly 1e-7"))


def main(dump_exe):
    checks = []
    check_radius(dump_exe, 0.1, (185, 396), checks)
    check_radius(dump_exe, 0.025, (249, 460), checks)
    return report(checks)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
