"""A vented box against the textbook alignment it was designed for.

usage: vented_alignment.py --qts Q --ql QL --h H --alpha A --fs FS
                           [--f3 F3] CSV [CSV ...]

The alignment is the fourth-order vented-box high-pass with box leakage
Q_L (Thiele; s normalised to w0 = ws*sqrt(h)):
    D(s) = s^4 + a1 s^3 + a2 s^2 + a3 s + 1,
    a1 = (QL + h Qts)/(sqrt(h) QL Qts),
    a2 = (h + (alpha + 1 + h^2) QL Qts)/(h QL Qts),
    a3 = (h QL + Qts)/(sqrt(h) QL Qts),
    H(s) = s^4/D(s).
Checks:
- h and alpha form a Chebyshev-type (SC4/C4) alignment: with
  |D(jw)|^2 = w^8 + c6 w^6 + c4 w^4 + c2 w^2 + 1 and u = c2/(4 sqrt 2),
  c4 = 10 u^2 and c6 = 4 sqrt2 u^3 within 1e-3 (h and alpha are given to
  four decimals);
- the alignment's f3 (where |H| is 3.0103 dB below its pass band, found
  with scipy freqs) is F3 within 0.01 Hz, when F3 is given;
- each CSV (columns f and splMag, a simulated design): L0 = splMag at the
  grid point nearest 400 Hz, f3 = the lowest frequency, interpolated on a
  log frequency scale, where splMag reaches L0 - 3.0103 dB; it lies within
  2 % of the alignment's f3;
- the CSVs' f3 agree within 0.01 Hz.
Prints "N passed, M failed"; exits 1 on a failure.
"""
import argparse
import csv
import math
import sys

import numpy as np
from scipy import optimize, signal

DROP_DB = 10 * math.log10(2)  # 3.0103 dB
REFERENCE_HZ = 400


def denominator(qts, ql, h, alpha):
    a1 = (ql + h * qts) / (math.sqrt(h) * ql * qts)
    a2 = (h + (alpha + 1 + h * h) * ql * qts) / (h * ql * qts)
    a3 = (h * ql + qts) / (math.sqrt(h) * ql * qts)
    return [1, a1, a2, a3, 1]


def alignment_f3(den, fs, h):
    """f3 of s^4/D(s) in Hz: the pass band is 0 dB."""

    def level(w):
        _, resp = signal.freqs([1, 0, 0, 0, 0], den, worN=[w])
        return 20 * math.log10(abs(resp[0])) + DROP_DB

    w3 = optimize.brentq(level, 0.05, 20, xtol=1e-12)
    return w3 * fs * math.sqrt(h)


def chebyshev_residuals(den):
    _, a1, a2, a3, _ = den
    c6 = a1 * a1 - 2 * a2
    c4 = a2 * a2 - 2 * a1 * a3 + 2
    c2 = a3 * a3 - 2 * a2
    u = c2 / (4 * math.sqrt(2))
    return u, c4 - 10 * u * u, c6 - 4 * math.sqrt(2) * u ** 3


def simulated_f3(path):
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f))
    freq = np.array([float(r["f"]) for r in rows])
    spl = np.array([float(r["splMag"]) for r in rows])
    l0 = spl[np.argmin(np.abs(freq - REFERENCE_HZ))]
    target = l0 - DROP_DB
    for k in range(1, len(freq)):
        if spl[k - 1] < target <= spl[k]:
            t = (target - spl[k - 1]) / (spl[k] - spl[k - 1])
            return math.exp(math.log(freq[k - 1]) + t * (math.log(freq[k]) - math.log(freq[k - 1]))), l0
    raise RuntimeError(f"{path}: splMag never reaches {target:.4f} dB")


def main():
    p = argparse.ArgumentParser()
    for name in ("qts", "ql", "h", "alpha", "fs"):
        p.add_argument("--" + name, type=float, required=True)
    p.add_argument("--f3", type=float)
    p.add_argument("csv", nargs="+")
    a = p.parse_args()

    passed = failed = 0

    def check(ok, text):
        nonlocal passed, failed
        print(("ok    " if ok else "FAIL  ") + text)
        if ok:
            passed += 1
        else:
            failed += 1

    den = denominator(a.qts, a.ql, a.h, a.alpha)
    u, r4, r6 = chebyshev_residuals(den)
    check(abs(r4) <= 1e-3 and abs(r6) <= 1e-3,
          f"Chebyshev conditions: u {u:.5f} ({'SC4' if u > 0 else 'C4'}), "
          f"c4 - 10u^2 {r4:.2e}, c6 - 4 sqrt2 u^3 {r6:.2e}")
    f3 = alignment_f3(den, a.fs, a.h)
    if a.f3 is not None:
        check(abs(f3 - a.f3) <= 0.01, f"alignment f3 {f3:.4f} Hz (expected {a.f3:.2f} +- 0.01)")
    else:
        print(f"alignment f3 {f3:.4f} Hz")
    sims = []
    for path in a.csv:
        f3_sim, l0 = simulated_f3(path)
        sims.append(f3_sim)
        check(abs(f3_sim / f3 - 1) <= 0.02,
              f"{path}: L0 {l0:.3f} dB, f3 {f3_sim:.4f} Hz ({100 * (f3_sim / f3 - 1):+.2f} % of the alignment, "
              f"band {0.98 * f3:.2f}..{1.02 * f3:.2f})")
    for other in sims[1:]:
        check(abs(other - sims[0]) <= 0.01, f"f3 {sims[0]:.4f} and {other:.4f} Hz agree within 0.01 Hz")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
