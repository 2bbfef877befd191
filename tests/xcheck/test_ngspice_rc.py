"""Proves the ngspice toolchain: an RC deck's AC sweep is parsed and agrees
with the textbook 1/(1 + j w R C)."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ngspice_runner import run_deck  # noqa: E402


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    t = run_deck(os.path.join(here, "rc_lowpass.cir"), ["re", "im"])
    f = t["frequency"]
    h = t["re"] + 1j * t["im"]
    want = 1 / (1 + 1j * 2 * np.pi * f * 1e3 * 100e-9)
    err = np.max(np.abs(h - want) / np.abs(want))
    ok = len(f) >= 80 and abs(f[0] - 10) < 1e-9 and err < 1e-6
    print(f"ngspice RC: {len(f)} points, worst relative error {err:.2e}")
    print(f"{1 if ok else 0} passed, {0 if ok else 1} failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
