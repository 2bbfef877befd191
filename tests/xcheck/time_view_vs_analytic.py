"""The time-domain page's signal against the analytic low-passes.

usage: time_view_vs_analytic.py <quenor-simdump> rc|rlc

Runs "quenor-simdump time_<case>.kav --curves" (the fixtures of
`quenor_xcheck_dump time_view_fixtures`, next to this script) and reads the
design's table and its .time.csv. Each fixture is a generator driving a
low-pass whose load is a measured-data unit with flat 8 ohm and flat 90 dB
files, so the total pressure is the filter's voltage response H times a
positive constant:
  rc:  R 10 ohm in series, C 33 uF across the unit; the step response,
       N_ 1024 at 48 kHz, grid 10 Hz - 20 kHz.
  rlc: L 0.9 mH (with the coil's 1e-6 ohm floor) in series, C 7 uF across
       the unit; the impulse response, N_ 2048 at 44.1 kHz, grid 1 Hz -
       30 kHz.
Checks:
  - the SPL phase is the phase of H, and the SPL level is H's level plus one
    constant, at every grid point;
  - the time signal equals, to rounding, the view's rule applied to H on the
    dump's own grid: the 0.9-Nyquist sinc delayed by 256.5 samples under its
    half Hann windows, the response carried onto the transform's bins (held
    below the grid and above fHighW, linear between grid points), no DC and
    no Nyquist bin, the real inverse transform, the running sum for a step,
    and the division by the largest sample. The positive constant cancels
    in that division; a reference moved by one sample must differ by far
    more than the tolerance;
  - rlc: the impulse response follows the continuous-time one of H (its
    poles and residues from scipy) delayed by 256.5 samples, within 1 % of
    full scale from the peak on; moved by one sample it misses by far more.
"""
import csv
import os
import subprocess
import sys
import tempfile

import numpy as np
from scipy import signal

HERE = os.path.dirname(os.path.abspath(__file__))
TWO_PI = 6.28318530718   # the grid's s = j 2 pi f
PI = 3.14159265359       # the kernel's
LOAD_OHM = 8.0
CASES = {
    # series impedance Z(s), shunt farad, view type, N_, fs, fHighW
    "rc": (lambda s: 10.0 + 0 * s, 33e-6, "step", 1024, 48000, 20000.0),
    "rlc": (lambda s: 1e-6 + 0.9e-3 * s, 7e-6, "impulse", 2048, 44100, 30000.0),
}
EXACT = 1e-12         # of full scale
CONTINUOUS = 0.01     # of full scale

passed = 0
failed = 0


def check(ok, text):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAIL", text)


def read_columns(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    header, body = rows[0], rows[1:]
    return header, {name: np.array([float(r[k]) for r in body]) for k, name in enumerate(header)}


def response(case, f):
    """H = V(unit) / V(generator) of the fixture at the frequencies f."""
    series, farad, *_ = CASES[case]
    s = 1j * TWO_PI * np.asarray(f)
    shunt = 1 / (s * farad + 1 / LOAD_OHM)
    return shunt / (series(s) + shunt)


def time_view(f, h, kind, n, fs, f_high):
    """The view's rule on the grid f with the response h."""
    m = 2 * n
    d = n // 4 if n <= 256 else 256
    i = np.arange(m)
    x = (i - d - 0.5) * 0.9 * PI
    kernel = np.sin(x) / x
    kernel *= np.where(i <= d, (1 - np.cos(i * PI / d)) / 2,
                       (1 + np.cos((i - d) * PI / (m - d))) / 2)
    spectrum = np.fft.fft(kernel)
    bins = np.zeros(n + 1, dtype=complex)
    width = fs / m
    g = 0
    for j in range(n):
        u = j * width
        while g < len(f) and u > f[g]:
            g += 1
        if g == 0 or j == 0:
            bins[j] = h[0]
        elif u > f_high or g >= len(f):
            bins[j] = bins[j - 1]
        else:
            w = (u - f[g - 1]) / (f[g] - f[g - 1])
            bins[j] = w * h[g] + (1 - w) * h[g - 1]
    bins[0] = bins[n] = 0
    bins[1:n] *= spectrum[1:n]
    full = np.zeros(m, dtype=complex)
    full[1:n] = bins[1:n]
    full[m - n + 1:] = np.conj(bins[1:n][::-1])
    y = (np.fft.ifft(full) * m).real[:n]
    if kind == "step":
        y = np.cumsum(y)
    top = max(y.max(), 0.0) or 1e-15
    return y / top, d


def continuous_impulse(case, n, fs, d):
    """The impulse response of H at t = (k - d - 0.5)/fs, 0 before."""
    series, farad, *_ = CASES[case]
    # H = 1 / (1 + Z(s) (s C + 1/R)) with Z(s) = r + s L.
    r, inductance = series(0).real, series(1j).imag
    den = [inductance * farad, inductance / LOAD_OHM + r * farad, 1 + r / LOAD_OHM]
    residues, poles, _ = signal.residue([1.0], den)
    t = (np.arange(n) - d - 0.5) / fs
    h = np.real(np.exp(np.outer(t, poles)) @ residues)
    return np.where(t >= 0, h, 0.0)


def main(simdump, case):
    _, _, kind, n, fs, f_high = CASES[case]
    fixture = os.path.join(HERE, f"time_{case}.kav")
    with tempfile.TemporaryDirectory() as out:
        result = subprocess.run([simdump, fixture, "--curves", "--out", out],
                                capture_output=True, text=True)
        if result.stderr:
            print(result.stderr, end="")
        if result.returncode != 0:
            print(f"quenor-simdump exited with {result.returncode}")
            print("0 passed, 1 failed")
            return 1
        _, table = read_columns(os.path.join(out, f"1-time_{case}.csv"))
        header, timed = read_columns(os.path.join(out, f"1-time_{case}.time.csv"))

    f = table["f"]
    h = response(case, f)
    phase_error = np.angle(np.exp(1j * (np.radians(table["splPhase"]) - np.angle(h))))
    check(np.max(np.abs(phase_error)) < 1e-9,
          f"SPL phase off the analytic one by {np.max(np.abs(phase_error)):.3g} rad")
    level = table["splMag"] - 20 * np.log10(np.abs(h))
    check(np.ptp(level) < 1e-9, f"SPL level less |H| spreads over {np.ptp(level):.3g} dB")

    check(header == ["t", kind], f"time columns {header}, expected t,{kind}")
    y = timed.get(kind, np.zeros(0))
    check(len(y) == n, f"{len(y)} time samples, expected {n}")
    check(np.array_equal(timed["t"], np.arange(n) * 1000.0 / fs), "t is not k 1000/fs ms")
    if len(y) != n:
        print(f"{passed} passed, {failed} failed")
        return 1

    reference, d = time_view(f, h, kind, n, fs, f_high)
    worst = np.max(np.abs(y - reference))
    print(f"time_{case} ({kind}): largest difference from the view's rule {worst:.3g} of full scale")
    check(worst < EXACT, f"time signal off the view's rule by {worst:.3g}")
    for shift in (-1, 1):
        moved = np.max(np.abs(y - np.roll(reference, shift)))
        check(moved > 1000 * EXACT, f"a reference moved by {shift} sample is within {moved:.3g}")

    if kind == "impulse":
        # The continuous response delayed by d + 0.5 samples; one sample
        # more or less must not fit.
        peak = int(np.argmax(y))
        for shift in (0, -1, 1):
            analytic = continuous_impulse(case, n, fs, d + shift)
            worst = np.max(np.abs(y[peak:] - analytic[peak:] / analytic.max()))
            if shift == 0:
                print(f"time_{case}: largest difference from the continuous impulse response "
                      f"after the peak {worst:.3g} of full scale")
                check(worst < CONTINUOUS, f"impulse response off the continuous one by {worst:.3g}")
            else:
                check(worst > 5 * CONTINUOUS,
                      f"the continuous response moved by {shift} sample is within {worst:.3g}")

    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[2] not in CASES:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
