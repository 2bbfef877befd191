"""The emulator's IIR path against scipy.signal.sosfilt.

usage: test_emu_filter.py <quenor_xcheck_dump>

butter(4, 2 kHz, fs 48 kHz) as loaded coefficients (N_IIR 4): its sections
run as sosfilt rows [1,c1,c2,1,0,0] (zeros) and [1,0,0,1,c1,c2] (poles)
times scale * gain on seeded noise, to 1e-12 of the largest output, without
delay at block 512 and margin 512, delayed by 1532 samples at block 2048.
The sections' roots are scipy's poles within 1e-9 (the fourfold zero at -1
within 1e-3, as rounding splits it).
"""
import sys

import numpy as np
from scipy import signal

from emu_dump import Tally, run, section_sos, sections


def section_text(a, b, gain):
    lines = ["    filterType=0", "    N_IIR=4", f"    scale={gain!r}", "    mapL=1", "    mapR=2"]
    for k in range(4):
        lines.append(f"    aCoeff[{k}]={a[k + 1]!r}")
        lines.append(f"    bCoeff[{k}]={b[k + 1] / b[0]!r}")
    return "\n".join(lines) + "\n"


def roots_of(secs):
    out = []
    for order, c1, c2 in secs:
        out.extend(np.roots([1, c1, c2]) if order == 2 else [-c1])
    return np.sort_complex(np.array(out))


def main(dump):
    tally = Tally()
    z, p, k = signal.butter(4, 2000, fs=48000, output="zpk")
    b, a = signal.zpk2tf(z, p, k)
    text = section_text(a, b, b[0])
    for block, delay in ((512, 0), (2048, 1532)):
        rows = run(dump, "emu_iir_run", text + f"run {block} 512 {8 * 2048} 0.7 3\n")
        poles, zeros, scale = sections(rows)
        tally.check(np.max(np.abs(roots_of(poles) - np.sort_complex(p))) < 1e-9, "poles")
        tally.check(np.max(np.abs(roots_of(zeros) - np.sort_complex(z.astype(complex)))) < 1e-3, "zeros (a fourfold root at -1)")
        data = np.array([[float(v) for v in r[1:]] for r in rows["run"]])
        sos = np.array(section_sos(poles, zeros))
        for col_in, col_out in ((0, 2), (1, 3)):
            ref = signal.sosfilt(sos, data[:, col_in]) * scale * 0.7
            got = data[:, col_out]
            shifted = np.concatenate([np.zeros(delay), ref[: len(ref) - delay]])
            err = np.max(np.abs(got - shifted))
            tally.check(err <= 1e-12 * np.max(np.abs(ref)), f"block {block}: error {err:.3e}")
        print(f"block {block}: delay {delay}, scale {scale:.9e}")
    return tally.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
