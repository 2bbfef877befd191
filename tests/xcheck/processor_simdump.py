"""quenor-simdump on the processor chain against the processors' reference.

usage: processor_simdump.py <quenor-simdump> <processor_chain.kav>

The chain (tests/data/dsp/processor_chain.kav, drawn by `quenor_xcheck_dump
processor_fixture`): generator -> DCX2496 -> DriveRack XO -> DriveRack EQ ->
XTA -> Naim biquad; the design's tf column is the product of the five
blocks' responses. processor_ref.py's transcription gives each block; the
dump must match to its printed precision. Written back with --save, the
file comes out byte for byte.
"""
import csv
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import processor_ref as ref  # noqa: E402


def naim_peq(fo, q, k, gain, fs, s_im):
    w0 = ref.TWO_PI * fo / fs
    sn, cs = ref.f32(math.sin(w0)), ref.f32(math.cos(w0))
    A = math.sqrt(k)
    al = ref.f32(sn / q)
    b0, b1, b2 = 1 + al * A, -2 * cs, 1 - al * A
    a0, a1, a2 = 1 + al / A, -2 * cs, 1 - al / A
    g = gain * (b0 / a0)
    w = s_im / fs
    z1 = np.cos(w) - 1j * np.sin(w)
    z2 = z1 * z1
    return g * (1 + (b1 / b0) * z1 + (b2 / b0) * z2) / (1 + (a1 / a0) * z1 + (a2 / a0) * z2)


def chain(f):
    s = ref.TWO_PI * f
    dcx = ref.channel(s, -2.0, 0.0003,
                      [ref.crossover(ref.DCX_XO, ref.DCX_BESSEL, "Bes 24", True, 3000, 96000, s),
                       ref.crossover(ref.DCX_XO, ref.DCX_BESSEL, "L-R 48", False, 45, 96000, s)],
                      [ref.eq_band(0, 120, 4, 1, 1.0, 96000, math.sqrt(2.0), True, s),
                       ref.eq_band(1, 2500, -3.5, 2.2, 0.5, 96000, math.sqrt(2.0), True, s)],
                      48000, False)
    xo = ref.channel(s, 1.0, 0,
                     [ref.crossover(ref.DRIVERACK_XO, ref.DRIVERACK_BESSEL, "BS 18", True, 4000, 48000, s),
                      ref.crossover(ref.DRIVERACK_XO, ref.DRIVERACK_BESSEL, "L-R 24", False, 125, 48000, s)],
                     [], 24000, False, gain_exp=None)
    eq = ref.channel(s, -1.5, 0, [],
                     [ref.eq_band(1, 1000, 3.5, 1.068, 0.5, 48000, 2.0, False, s),
                      ref.eq_band(2, 8000, -2.5, 1, 0.75, 48000, 2.0, False, s)],
                     24000, False, gain_exp=None)
    xta = ref.channel(s, 0.5, 0,
                      [ref.crossover(ref.XTA_XO, ref.DRIVERACK_BESSEL, "24dB Butterworth", True, 12000, 48000, s)],
                      [ref.eq_band(2, 6000, 2.0, 1, 0.5, 48000, 2.0, False, s)], 24000, True)
    naim = naim_peq(700, 1.5, 0.5, 1.2, 44100, s)
    return dcx * xo * eq * xta * naim


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    base = os.environ.get("QUENOR6TEMP")
    if base:
        os.makedirs(base, exist_ok=True)
    out = tempfile.mkdtemp(dir=base)
    run = subprocess.run([sys.argv[1], sys.argv[2], "--out", out], capture_output=True, text=True)
    if run.returncode != 0 or run.stderr:
        print(f"quenor-simdump failed ({run.returncode}): {run.stderr}")
        return 1
    with open(os.path.join(out, "1-processor_chain.csv")) as f:
        rows = list(csv.DictReader(f))
    freq = np.array([float(r["f"]) for r in rows])
    mag = np.array([float(r["tfMag"]) for r in rows])
    phase = np.array([float(r["tfPhase"]) for r in rows])
    h = chain(freq)
    ref_mag = 20 * np.log10(np.abs(h))
    ref_phase = np.degrees(np.angle(h))
    dmag = np.max(np.abs(mag - ref_mag))
    # The program's phase adds 1e-12 to the real part; below -80 dB that
    # moves it measurably, so the phase is compared above.
    shown = ref_mag > -80
    dphase = np.max(np.abs((phase - ref_phase + 180) % 360 - 180)[shown])
    print(f"{len(freq)} points, tf from {ref_mag.min():.1f} to {ref_mag.max():.1f} dB; "
          f"max |d mag| {dmag:.3g} dB, max |d phase| {dphase:.3g} deg")
    if len(freq) != 200 or dmag > 1e-6 or dphase > 1e-5 or shown.sum() < 100:
        print("FAIL: the dump differs from the reference")
        return 1
    saved = os.path.join(out, "saved.kav")
    run = subprocess.run([sys.argv[1], sys.argv[2], "--save", saved], capture_output=True, text=True)
    with open(sys.argv[2], "rb") as a, open(saved, "rb") as b:
        same = a.read() == b.read()
    print(f"--save: exit code {run.returncode}, {'identical' if same else 'DIFFERENT'} bytes")
    if run.returncode != 0 or run.stderr or not same:
        print("FAIL: the file does not write back unchanged")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
