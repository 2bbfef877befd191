"""The settings dialog's frequency grid (points, working limits and spacing
entered as the dialog enters them) against numpy.geomspace and
numpy.linspace."""
import csv
import io
import subprocess
import sys

import numpy as np

TOLERANCE = 1e-12
# points, fLowW typed, fHighW typed, spacing, the limits the dialog keeps
CASES = (
    (200, 20, 20000, "log", 20, 20000),
    (200, 20, 20000, "lin", 20, 20000),
    (500, 100, 150, "log", 100, 200),    # fHighW kept 100 Hz above fLowW
    (1000, 1, 50000, "log", 1, 50000),
    (50, 0.01, 100, "lin", 0.01, 100.01),  # fHighW kept 100 Hz above fLowW
)


def grid(dump, points, low, high, spacing):
    out = subprocess.run([dump, "settings_grid", str(points), repr(low), repr(high), spacing],
                         check=True, capture_output=True, text=True).stdout
    return np.array([float(r["f"]) for r in csv.DictReader(io.StringIO(out))])


def main(dump):
    passed = failed = 0
    for points, low, high, spacing, want_low, want_high in CASES:
        got = grid(dump, points, low, high, spacing)
        reference = np.geomspace if spacing == "log" else np.linspace
        want = reference(want_low, want_high, points)
        name = f"{spacing} {points} {low}-{high} Hz"
        if got.shape != want.shape:
            print(f"{name}: {got.size} points, expected {want.size}")
            failed += 1
            continue
        rel = np.max(np.abs(got - want) / want)
        if rel <= TOLERANCE:
            passed += 1
            print(f"{name}: worst relative error {rel:.2e}")
        else:
            failed += 1
            print(f"{name}: worst relative error {rel:.3e} > {TOLERANCE}")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
