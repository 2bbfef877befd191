"""The settings' frequency grid against numpy.geomspace and numpy.linspace."""
import csv
import io
import subprocess
import sys

import numpy as np

F_LOW, F_HIGH = 1.0, 50000.0
POINT_COUNTS = (50, 100, 200, 500, 1000)
TOLERANCE = 1e-12


def grid(dump, points, spacing):
    out = subprocess.run([dump, "grid", str(points), spacing], check=True,
                         capture_output=True, text=True).stdout
    rows = list(csv.DictReader(io.StringIO(out)))
    return np.array([float(r["f"]) for r in rows])


def main(dump):
    passed = failed = 0
    for points in POINT_COUNTS:
        for spacing, reference in (("log", np.geomspace), ("lin", np.linspace)):
            got = grid(dump, points, spacing)
            want = reference(F_LOW, F_HIGH, points)
            if got.shape != want.shape:
                print(f"{spacing} {points}: {got.size} points, expected {want.size}")
                failed += 1
                continue
            rel = np.max(np.abs(got - want) / want)
            if rel <= TOLERANCE:
                passed += 1
            else:
                failed += 1
                print(f"{spacing} {points}: worst relative error {rel:.3e}")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
