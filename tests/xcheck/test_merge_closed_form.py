"""The near-field calculator and the merger set up as a user would, against
the closed forms of merge_tool.py (scipy Butterworth responses)."""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import merge_tool  # noqa: E402
from merge_check import complex_column, dump, generated, report  # noqa: E402

# index: total dB, total deg, merged dB, merged deg
ROWS = {100: (37.1694, -32.949, 31.1694, -33.264), 170: (86.9411, -179.411, 80.9411, 179.153),
        263: (90.0000, 20.036, 84.0000, 9.249), 264: (90.0000, 19.604, 83.9509, 35.918),
        400: (90.0000, 1.025, 84.0000, 152.028)}


def db(v):
    return 20 * math.log10(abs(v))


def deg(v):
    return math.degrees(math.atan2(v.imag, v.real))


def main(dump_exe):
    d = generated("xcheck_merge_closed_form")
    t = dump([dump_exe, "merge_closed_form", d])
    f = merge_tool.grid()
    total_want, step_want, merged_want = merge_tool.expected(f)
    checks = [("grid", np.max(np.abs(t["f"] / f - 1)) < 1e-14, f"{len(t['f'])} points")]
    for label, got, want in (("total = K·H", complex_column(t, "total"), total_want),
                             ("baffle step total", complex_column(t, "step"), step_want),
                             ("merged", complex_column(t, "merged"), merged_want)):
        err = np.abs(got - want) / np.abs(want)
        worst = int(np.argmax(err))
        checks.append((label, err[worst] <= 1e-8, f"worst relative error {err[worst]:.3g} at index {worst}"))
    merged = complex_column(t, "merged")
    total = complex_column(t, "total")
    checks.append(("transition", f[263] < 300 <= f[264], f"f[263] {f[263]:.3f}, f[264] {f[264]:.3f}"))
    for i, (tdb, tdeg, mdb, mdeg) in ROWS.items():
        ok = (abs(db(total[i]) - tdb) < 1e-4 and abs(deg(total[i]) - tdeg) < 1e-3
              and abs(db(merged[i]) - mdb) < 1e-4 and abs(deg(merged[i]) - mdeg) < 1e-3)
        checks.append((f"row {i}", ok, f"{db(total[i]):.4f}/{deg(total[i]):.3f} {db(merged[i]):.4f}/{deg(merged[i]):.3f}"))
    return report(checks)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
