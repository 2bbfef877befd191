"""The diffraction engine's piston weighting against |2 J1(x)/x| from scipy."""
import csv
import io
import subprocess
import sys

import numpy as np
from scipy.special import j1


def main(dump):
    out = subprocess.run([dump, "pistonka", "2000"], check=True,
                         capture_output=True, text=True).stdout
    rows = list(csv.DictReader(io.StringIO(out)))
    x = np.array([float(r["x"]) for r in rows])
    got = np.array([float(r["directivity"]) for r in rows])
    want = np.abs(2 * j1(x) / x)
    err = np.abs(got - want)
    worst = int(np.argmax(err))
    ok = len(rows) == 2000 and x.min() >= 0.1 - 1e-9 and x.max() < 10 and err[worst] <= 0.007
    print(f"piston weighting: worst error {err[worst]:.5f} at x = {x[worst]:.4f} over {len(rows)} points")
    print(f"{1 if ok else 0} passed, {0 if ok else 1} failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
