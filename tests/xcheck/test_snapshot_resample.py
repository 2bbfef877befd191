"""Snapshot resampling against numpy.interp in ln f: the fixed grid
10^(j log10(50000)/999), every step-th source point, points with a
frequency that is not finite and positive skipped, one at the previous
point's frequency replacing it, one below it skipped; held at both ends."""
import csv
import io
import math
import subprocess
import sys

import numpy as np

TOLERANCE = 1e-9


def run(dump, step, f, v):
    text = "".join(f"{a!r} {b!r}\n" for a, b in zip(f, v))
    out = subprocess.run([dump, "snapshot_resample", str(step)], input=text, check=True,
                         capture_output=True, text=True).stdout
    rows = list(csv.DictReader(io.StringIO(out)))
    return (np.array([float(r["F"]) for r in rows]), np.array([float(r["data"]) for r in rows]))


def reference(step, f, v):
    used_f, used_v = [], []
    for e in range(0, len(f), step):
        fe = f[e]
        if not (math.isfinite(fe) and fe > 0):
            continue
        if used_f and fe < used_f[-1]:
            continue
        if used_f and fe == used_f[-1]:
            used_v[-1] = v[e]
            continue
        used_f.append(fe)
        used_v.append(v[e])
    if not used_f:
        return None
    grid = 10.0 ** (np.arange(1000) * math.log10(50000.0) / 999)
    return grid, np.interp(np.log(grid), np.log(used_f), used_v)


def cases():
    f = list(np.geomspace(20, 20000, 200))
    v = [10 * math.sin(i / 9.0) + i / 50 for i in range(200)]
    yield "log 20-20k", 1, f, v
    yield "log 20-20k, step 5", 5, f, v
    f2 = list(np.linspace(0, 60000, 333))
    yield "linear from 0 past 50k", 1, f2, [math.cos(x / 3000) for x in f2]
    bad = [50.0, float("nan"), 100.0, 100.0, 80.0, -5.0, 0.0, float("inf"), 400.0, 3000.0]
    yield "damaged points", 1, bad, [1.0, 9.0, 2.0, 3.0, 7.0, 7.0, 7.0, 7.0, 4.0, -2.0]
    yield "one point", 1, [1000.0], [5.0]
    yield "no usable point", 1, [0.0, -1.0, float("nan")], [1.0, 2.0, 3.0]
    yield "nothing", 1, [], []


def main(dump):
    passed = failed = 0
    for name, step, f, v in cases():
        got_f, got = run(dump, step, f, v)
        want = reference(step, f, v)
        if want is None:
            ok = got.size == 0
        else:
            ok = (got.size == 1000 and np.max(np.abs(got_f - want[0]) / want[0]) < 1e-12
                  and np.max(np.abs(got - want[1])) < TOLERANCE)
        if ok:
            passed += 1
        else:
            failed += 1
            print(f"{name}: mismatch")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
