"""The emulator's block routine against numpy.convolve.

usage: test_emu_engine.py <quenor_xcheck_dump>

Two FIR filters of 8192 seeded random decaying taps, the first mapped L to
logical output 1 and R to 2, the second L to 2 and R to 4, play the test
tones (with the small noise) in 40 blocks of 512 at gain 0.5. Each
logical output is the sum of gain x numpy.convolve of the input channels
mapped to it, within 1e-9 of its peak; output 3 stays silent.
"""
import sys

import numpy as np

from emu_dump import Tally, run


def main(dump):
    tally = Tally()
    rng = np.random.default_rng(11)
    # Small enough that no output reaches the clipping at 32766.
    taps = [0.2 * rng.standard_normal(8192) * np.exp(-np.arange(8192) / 1500) for _ in range(2)]
    maps = [(1, 2), (2, 4)]
    gain, block, frames = 0.5, 512, 40 * 512
    text = f"run {block} {frames} {gain} 7\n"
    for (ml, mr), t in zip(maps, taps):
        text += f"{ml} {mr} " + " ".join(repr(v) for v in t) + "\n"
    rows = run(dump, "emu_engine", text)
    data = np.array([[float(v) for v in r[1:]] for r in rows["in"]])
    left, right = data[:, 0], data[:, 1]
    out = np.zeros((4, frames))
    for ch, k, v in rows["out"]:
        out[int(ch), int(k)] = float(v)
    ref = np.zeros((4, frames))
    for (ml, mr), t in zip(maps, taps):
        ref[ml - 1] += gain * np.convolve(left, t)[:frames]
        ref[mr - 1] += gain * np.convolve(right, t)[:frames]
    for ch in range(4):
        peak = np.max(np.abs(ref[ch]))
        err = np.max(np.abs(out[ch] - ref[ch]))
        limit = 1e-9 * peak if peak > 0 else 0
        tally.check(err <= limit, f"output {ch + 1}: error {err:.3e}, peak {peak:.3e}")
        print(f"output {ch + 1}: peak {peak:.1f}, error {err:.2e}")
    return tally.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
