"""The transfer-function block's demo end to end, as a new user runs it.

usage: gs_demo_allpass.py <quenor-simdump>

Runs quenor-simdump on tests/data/dsp/gs_demo.kav: a fourth-order
Linkwitz-Riley low-pass and high-pass at 2 kHz, summed. The sum is the
allpass (s^2 - sqrt(2) w s + w^2)/(s^2 + sqrt(2) w s + w^2), w = 2 pi 2 kHz:
at every grid point tfMag is 0 within 1e-6 dB and tfPhase lies within 1e-5
degrees of the allpass's phase (modulo 360).
"""
import glob
import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ts_reference import read_table, run_simdump  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.normpath(os.path.join(HERE, "..", "data", "dsp", "gs_demo.kav"))


def allpass_phase_deg(f):
    w = 6.28318530718 * 2000
    s = complex(0, 6.28318530718 * f)
    h = (s * s - math.sqrt(2) * w * s + w * w) / (s * s + math.sqrt(2) * w * s + w * w)
    return math.degrees(math.atan2(h.imag, h.real))


def main(simdump):
    with tempfile.TemporaryDirectory() as out_dir:
        result = run_simdump(simdump, FIXTURE, out_dir)
        if result.stderr:
            print(result.stderr, end="")
        if result.returncode != 0:
            print(f"quenor-simdump exited with {result.returncode}")
            print("0 passed, 1 failed")
            return 1
        paths = glob.glob(os.path.join(out_dir, "1-*.csv"))
        if len(paths) != 1:
            print(f"expected one table 1-*.csv, found {paths}")
            print("0 passed, 1 failed")
            return 1
        _, columns, rows = read_table(paths[0])
    passed = failed = 0
    worst_mag = worst_phase = 0.0
    for f, mag, phase in zip(columns["f"], columns["tfMag"], columns["tfPhase"]):
        diff = (phase - allpass_phase_deg(f) + 180) % 360 - 180
        worst_mag = max(worst_mag, abs(mag))
        worst_phase = max(worst_phase, abs(diff))
        if abs(mag) <= 1e-6 and abs(diff) <= 1e-5:
            passed += 1
        else:
            failed += 1
            if failed <= 5:
                print(f"f {f:.6g} Hz: tfMag {mag:.3e} dB, phase off by {diff:.3e} deg")
    if rows < 2:
        failed += 1
    print(f"worst |tfMag| {worst_mag:.3e} dB, worst phase {worst_phase:.3e} deg over {rows} points")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
