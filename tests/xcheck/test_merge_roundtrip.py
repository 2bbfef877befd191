"""A saved result read back through the tool's own reader."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from merge_check import complex_column, dump, generated, report  # noqa: E402


def main(dump_exe):
    d = generated("xcheck_merge_roundtrip")
    t = dump([dump_exe, "merge_roundtrip", os.path.join(d, "cone.frd"), os.path.join(d, "nf_total.txt")])
    total = complex_column(t, "total")
    back = complex_column(t, "back")
    err = np.abs(back[:499] - total[:499]) / np.abs(total[:499])
    worst = int(np.argmax(err))
    return report([
        ("indices 0-498", err[worst] <= 1e-12, f"worst relative error {err[worst]:.3g} at index {worst}"),
        ("index 499 repeats 498", back[499] == back[498], f"{back[499]} / {back[498]}"),
    ])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
