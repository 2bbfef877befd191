"""The filter dialog's FIR export against scipy.signal.firwin.

usage: test_fir_export_scipy.py <quenor_xcheck_dump>

The default FIR (513 taps, 500-1000 Hz, Hamming, 48 kHz) is exported as the
dialog exports it: 513 lines "%1.5e". Each value agrees within 1e-7 with
firwin(513, [(1365 - 1/2) D, (2731 - 1/2) D], pass_zero=False,
window='boxcar', scale=False, fs=48000) times the Hamming window with N in
the cosine, D = 48000/131072 (the printed five decimals allow 5e-8 here).
"""
import os
import re
import subprocess
import sys
import tempfile

import numpy as np
from scipy import signal

N, FS, BINS = 513, 48000, 131072
TWO_PI = 6.28318530718


def reference():
    d = FS / BINS
    k_lp = int(1000 / FS * BINS + 0.5)
    k_hp = int(500 / FS * BINS + 0.5)
    taps = signal.firwin(N, [(k_hp - 0.5) * d, (k_lp - 0.5) * d], pass_zero=False,
                         window="boxcar", scale=False, fs=FS)
    h = N // 2
    w = np.ones(N)
    for k in range(h):
        wk = 0.54 - 0.46 * np.cos(TWO_PI * k / N)
        w[k] *= wk
        w[N - 1 - k] *= wk
    return taps * w


def main(dump):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "taps.txt")
        result = subprocess.run([dump, "fir_export", path], capture_output=True, text=True)
        if result.returncode != 0:
            print(result.stderr)
            print("0 passed, 1 failed")
            return 1
        text = open(path, "rb").read().decode("ascii")
    lines = text.split("\n")[:-1]
    passed = failed = 0
    ref = reference()
    worst = 0.0
    for k, line in enumerate(lines):
        ok = re.fullmatch(r"-?[0-9]\.[0-9]{5}e[-+][0-9]{2}", line) is not None
        diff = abs(float(line) - ref[k]) if ok else 1.0
        worst = max(worst, diff)
        if ok and diff <= 1e-7:
            passed += 1
        else:
            failed += 1
            if failed <= 5:
                print(f"tap {k}: {line!r} vs {ref[k]:.8e}")
    if len(lines) != N or not text.endswith("\n"):
        failed += 1
        print(f"{len(lines)} lines")
    print(f"worst difference {worst:.2e}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
