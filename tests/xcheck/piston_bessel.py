"""A piston directivity table from quenor_xcheck_dump against |2 J1(x)/x|
from scipy: the shared body of test_piston.py and test_diffraction_piston.py."""
import csv
import io
import subprocess

import numpy as np
from scipy.special import j1


def check_against_bessel(command, label, points=2000):
    """Runs command (a CSV of x and directivity, `points` rows over
    0.1 <= x < 10), prints the worst error and the tally; the exit code."""
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    rows = list(csv.DictReader(io.StringIO(out)))
    x = np.array([float(r["x"]) for r in rows])
    got = np.array([float(r["directivity"]) for r in rows])
    want = np.abs(2 * j1(x) / x)
    err = np.abs(got - want)
    worst = int(np.argmax(err))
    ok = len(rows) == points and x.min() >= 0.1 - 1e-9 and x.max() < 10 and err[worst] <= 0.007
    print(f"{label}: worst error {err[worst]:.5f} at x = {x[worst]:.4f} over {len(rows)} points")
    print(f"{1 if ok else 0} passed, {0 if ok else 1} failed")
    return 0 if ok else 1
