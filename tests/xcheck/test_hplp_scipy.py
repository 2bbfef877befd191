"""The LP/HP wizard's alignment table against scipy.signal.

usage: test_hplp_scipy.py <quenor_xcheck_dump>

The dump applies every row of the table to a new block at fc 1000 Hz (low-
and high-pass) and writes its fc/Q values and its H on the 1000-point log
grid 20 Hz..20 kHz.
- Sections (every row but Linkwitz 6): the poles of butter (Linkwitz: of
  butter(n/2), taken twice) or cheby1 normalised to their -3.0103 dB point
  w3, each pair as m = |p|/w3 and Q = |p|/(-2 Re p), a real pole as the
  first-order m. Sorted by Q, the block's m agrees within 0.003 and its Q
  within 0.2 % relative.
- Responses: Butterworth 1-8 and Linkwitz 2/4/8 against butter (squared
  for Linkwitz) within 0.01 dB and 0.03 degrees; Chebyshev orders 1-4
  against cheby1 moved to fc and normalised to its pass-band gain within
  0.05 dB and 0.25 degrees; Linkwitz 6 in magnitude against butter(3)
  squared within 0.06 dB.
"""
import subprocess
import sys

import numpy as np
from scipy import signal
from scipy.optimize import brentq

W = 6.28318530718 * 1000
RIPPLE = {"Chebyshev 0.5dB": 0.5, "Chebyshev 1.25dB": 1.25}


def read(dump):
    out = subprocess.run([dump, "hplp_rows"], capture_output=True, text=True, check=True).stdout
    rows, h = {}, {}
    for line in out.splitlines():
        p = line.split(",")
        key = (p[1], int(p[2]), p[3])
        if p[0] == "row":
            v = [float(x) for x in p[4:]]
            rows[key] = (int(v[0]), v[1:5], v[5:9])
        else:
            h.setdefault(key, []).append((float(p[5]), complex(float(p[6]), float(p[7]))))
    return rows, h


def prototype(name, n):
    """Poles of the normalised prototype and its -3.0103 dB frequency."""
    if name == "Butterworth":
        return signal.butter(n, 1, analog=True, output="zpk")[1], 1.0
    if name == "Linkwitz":
        p = signal.butter(n // 2, 1, analog=True, output="zpk")[1]
        return np.concatenate([p, p]), 1.0
    z, p, k = signal.cheby1(n, RIPPLE[name], 1, analog=True, output="zpk")
    peak = 0.0

    def level(w):
        return 20 * np.log10(abs(signal.freqs_zpk(z, p, k, worN=[w])[1][0])) - (peak - 3.0103)
    return p, brentq(level, 1.0, 5.0)  # the ripple band ends at 1 with -rp


def sections(poles, w3):
    pairs, first = [], []
    for p in poles:
        if abs(p.imag) < 1e-9:
            first.append(abs(p) / w3)
        elif p.imag > 0:
            pairs.append((abs(p) / w3, abs(p) / (-2 * p.real)))
    # A doubled real pole (Linkwitz of odd n/2) is a section of Q 0.5.
    while len(first) >= 2:
        pairs.append((first.pop(), 0.5))
        first.pop()
    return sorted(pairs, key=lambda s: s[1]), first


def check_sections(rows):
    passed = failed = 0
    for (name, n, side), (N, fc, q) in rows.items():
        if name == "Linkwitz" and n == 6:
            continue
        ref, ref_first = sections(*prototype(name, n))
        m = [(f / 1000 if side == "LP" else 1000 / f) for f in fc]
        ours = sorted([(m[j], q[j]) for j in range(n // 2)], key=lambda s: s[1])
        ok = N == n and len(ours) == len(ref)
        for (mo, qo), (mr, qr) in zip(ours, ref):
            ok &= abs(mo - mr) <= 0.003 and abs(qo - qr) <= 0.002 * qr
        if n % 2:
            ok &= abs(m[n // 2] - ref_first[0]) <= 0.003
        if ok:
            passed += 1
        else:
            failed += 1
            print(f"sections {name} {n} {side}: ours {ours} first {m[n // 2] if n % 2 else '-'}, "
                  f"scipy {ref} {ref_first}")
    return passed, failed


def reference(name, n, side, f):
    btype = "low" if side == "LP" else "high"
    w = 6.28318530718 * f
    if name == "Butterworth":
        return signal.freqs(*signal.butter(n, W, btype, analog=True), worN=w)[1]
    if name == "Linkwitz":
        return signal.freqs(*signal.butter(n // 2, W, btype, analog=True), worN=w)[1] ** 2
    b, a = signal.cheby1(n, RIPPLE[name], 1, analog=True)
    _, w3 = prototype(name, n)
    b, a = signal.lp2lp(b, a, W / w3) if side == "LP" else signal.lp2hp(b, a, W * w3)
    h = signal.freqs(b, a, worN=w)[1]
    gain = abs(b[-1] / a[-1]) if side == "LP" else abs(b[0] / a[0])
    return h / gain


def check_responses(h):
    passed = failed = 0
    for (name, n, side), points in h.items():
        f = np.array([p[0] for p in points])
        ours = np.array([p[1] for p in points])
        if name == "Linkwitz" and n == 6:
            ref = abs(signal.freqs(*signal.butter(3, W, "low" if side == "LP" else "high", analog=True),
                                   worN=6.28318530718 * f)[1]) ** 2
            err_db = np.max(abs(20 * np.log10(abs(ours) / ref)))
            ok, what = err_db <= 0.06, f"{err_db:.4f} dB"
        elif name.startswith("Chebyshev") and n > 4:
            continue
        else:
            ref = reference(name, n, side, f)
            db_tol, deg_tol = (0.01, 0.03) if not name.startswith("Chebyshev") else (0.05, 0.25)
            err_db = np.max(abs(20 * np.log10(abs(ours) / abs(ref))))
            err_deg = np.max(abs(np.degrees(np.angle(ours / ref))))
            ok, what = err_db <= db_tol and err_deg <= deg_tol, f"{err_db:.4f} dB {err_deg:.4f} deg"
        if ok:
            passed += 1
        else:
            failed += 1
            print(f"response {name} {n} {side}: {what}")
    return passed, failed


def main(dump):
    rows, h = read(dump)
    p1, f1 = check_sections(rows)
    p2, f2 = check_responses(h)
    print(f"{p1 + p2} passed, {f1 + f2} failed")
    return 1 if f1 + f2 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
