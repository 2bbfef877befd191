"""Fixtures and references of the merge tool's cross-checks.

  merge_tool.py gen --out DIR     writes cone.frd, port.frd, far.frd and the
                                  expected total and merged responses (CSV)
  merge_tool.py check FILE CSV    compares a saved result (f dB phase lines)
                                  with an expected CSV; prints the largest
                                  relative error and OK, exits 0 when <= 1e-8

With s = j2πf, ωb = 2π·40, H the analog 4th-order Butterworth high-pass at
40 Hz, G the 2nd-order one at 100 Hz (scipy.signal.butter, freqs) and
K = 10^(90/20):
  cone = K·H·(1 + ωb²/s²)                      the cone's near field, notch at fb
  port = −√10·4K·(−H·ωb²/s²)·e^(−s·0.25 ms)    the port's near field, stored
                                               inverted, 10 dB hot, 0.25 ms late
  far  = 10^(84/20)·H·G·e^(−s·0.1 ms)           a gated far field
The cone plus the corrected port is K·H; merged with the far field at 300 Hz
after −6 dB and 100 µs it is 10^(84/20)·H·e^(−s·0.1 ms) below and far above.
"""
import csv
import math
import os
import sys

import numpy as np
from scipy import signal

N = 500
K = 10 ** (90 / 20)
WB = 2 * math.pi * 40
F_TRANS = 300.0


def grid():
    """The tool's grid: 500 log points from 1 Hz to 50 kHz."""
    a = math.log10(50000.0) / (N - 1)
    return np.array([10.0 ** (i * a) for i in range(N)])


def butter_hp(order, fc, f):
    b, a = signal.butter(order, 2 * math.pi * fc, "highpass", analog=True)
    return signal.freqs(b, a, worN=2 * math.pi * f)[1]


def responses(f):
    s = 2j * math.pi * f
    h = butter_hp(4, 40, f)
    g = butter_hp(2, 100, f)
    cone = K * h * (1 + WB ** 2 / s ** 2)
    port = -math.sqrt(10) * 4 * K * (-h * WB ** 2 / s ** 2) * np.exp(-s * 0.25e-3)
    far = 10 ** (84 / 20) * h * g * np.exp(-s * 0.1e-3)
    return cone, port, far


def expected(f):
    """total, total with the baffle step at 300 Hz on both items, merged."""
    s = 2j * math.pi * f
    h = butter_hp(4, 40, f)
    total = K * h
    y = (f / 300.0) ** 2
    step = total * 0.5 * (1 + 2j * y) / (1 + 1j * y)
    _, _, far = responses(f)
    lower = 10 ** (84 / 20) * h * np.exp(-s * 0.1e-3)
    merged = np.where(f < F_TRANS, lower, far)
    return total, step, merged


def write_frd(path, f, values):
    with open(path, "w") as out:
        out.write("* Frequency [Hz]  Magnitude [dB]  Phase [deg]\n")
        for fi, v in zip(f, values):
            db = 20 * math.log10(abs(v))
            deg = math.degrees(math.atan2(v.imag, v.real))
            out.write("%.17g %.17g %.17g\n" % (fi, db, deg))


def write_csv(path, values):
    with open(path, "w", newline="") as out:
        w = csv.writer(out)
        w.writerow(["index", "re", "im"])
        for i, v in enumerate(values):
            w.writerow([i, repr(v.real), repr(v.imag)])


def gen(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    f = grid()
    f_file = np.append(f, 60000.0)
    for name, values in zip(("cone", "port", "far"), responses(f_file)):
        write_frd(os.path.join(out_dir, name + ".frd"), f_file, values)
    total, step, merged = expected(f)
    write_csv(os.path.join(out_dir, "expected_total.csv"), total)
    write_csv(os.path.join(out_dir, "expected_step.csv"), step)
    write_csv(os.path.join(out_dir, "expected_merged.csv"), merged)


def read_csv(path):
    with open(path) as f:
        return np.array([complex(float(r["re"]), float(r["im"])) for r in csv.DictReader(f)])


def read_result(path):
    """A saved result file: complex values per line after the header."""
    values = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts or parts[0].startswith("*"):
                continue
            db, deg = float(parts[1]), float(parts[2])
            values.append(10 ** (db / 20) * complex(math.cos(math.radians(deg)), math.sin(math.radians(deg))))
    return np.array(values)


def max_relative_error(got, want):
    return float(np.max(np.abs(got - want) / np.abs(want)))


def check(result_path, expected_path, tol=1e-8):
    got = read_result(result_path)
    want = read_csv(expected_path)
    if len(got) != len(want):
        print(f"{len(got)} values read, {len(want)} expected")
        return 1
    err = max_relative_error(got, want)
    print(f"maximum relative error {err:.3g}")
    if err <= tol:
        print("OK")
        return 0
    print("FAILED")
    return 1


def main(argv):
    if len(argv) == 3 and argv[0] == "gen" and argv[1] == "--out":
        gen(argv[2])
        return 0
    if len(argv) == 3 and argv[0] == "check":
        return check(argv[1], argv[2])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
