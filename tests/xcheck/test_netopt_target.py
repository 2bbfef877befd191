"""The optimizer's target curves against the Audio EQ Cookbook biquads
(evaluated by scipy.signal.freqz at fs = 100 kHz) and scipy's analog
Butterworth filters, on the linear grid 20..20000 Hz in 20 Hz steps.

usage: test_netopt_target.py <quenor_xcheck_dump>
"""
import csv
import io
import math
import subprocess
import sys

import numpy as np
from scipy import signal

FS = 1e5


def cookbook(kind, f0, gain_db, q=1.0, slope=12.0):
    """b, a of the cookbook's peaking filter or shelves (shelf slope S)."""
    a_ = 10 ** (gain_db / 40)
    w0 = 2 * math.pi * f0 / FS
    cw, sw = math.cos(w0), math.sin(w0)
    if kind == "peak":
        alpha = sw / (2 * q)
        return ([1 + alpha * a_, -2 * cw, 1 - alpha * a_], [1 + alpha / a_, -2 * cw, 1 - alpha / a_])
    s = max(0.001, slope / 12)
    alpha = sw / 2 * math.sqrt((a_ + 1 / a_) * (1 / s - 1) + 2)
    k = 2 * math.sqrt(a_) * alpha
    if kind == "low":
        b = [a_ * ((a_ + 1) - (a_ - 1) * cw + k), 2 * a_ * ((a_ - 1) - (a_ + 1) * cw),
             a_ * ((a_ + 1) - (a_ - 1) * cw - k)]
        a = [(a_ + 1) + (a_ - 1) * cw + k, -2 * ((a_ - 1) + (a_ + 1) * cw), (a_ + 1) + (a_ - 1) * cw - k]
    else:
        b = [a_ * ((a_ + 1) + (a_ - 1) * cw + k), -2 * a_ * ((a_ - 1) + (a_ + 1) * cw),
             a_ * ((a_ + 1) + (a_ - 1) * cw - k)]
        a = [(a_ + 1) - (a_ - 1) * cw + k, 2 * ((a_ - 1) - (a_ + 1) * cw), (a_ + 1) - (a_ - 1) * cw - k]
    return b, a


def db_digital(b, a, f):
    _, h = signal.freqz(b, a, worN=f, fs=FS)
    return 20 * np.log10(np.abs(h))


def db_analog(b, a, f):
    _, h = signal.freqs(b, a, worN=2 * np.pi * f)
    return 20 * np.log10(np.abs(h))


class Checks:
    def __init__(self):
        self.good = True

    def curve(self, name, ours, reference, tol):
        worst = float(np.max(np.abs(ours - reference)))
        ok = worst <= tol
        self.good &= ok
        print(f"{name}: worst {worst:.3e} dB {'ok' if ok else 'OFF'} (limit {tol:g})")

    def value(self, name, ours, expected, tol):
        ok = abs(ours - expected) <= tol
        self.good &= ok
        print(f"{name}: {ours:.8f} (expected {expected} +- {tol:g}) {'ok' if ok else 'OFF'}")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    out = subprocess.run([sys.argv[1], "netopt_target"], capture_output=True, text=True, check=True).stdout
    rows = list(csv.reader(io.StringIO(out)))
    header, data = rows[0], np.array([[float(v) for v in r] for r in rows[1:]])
    col = {name: data[:, k] for k, name in enumerate(header)}
    f = col["f"]
    at = {freq: int(np.argmin(np.abs(f - freq))) for freq in (20, 1000, 2000, 4000)}
    c = Checks()

    c.curve("peq parametric", col["peq_parametric"], db_digital(*cookbook("peak", 1000, 6, q=1), f), 1e-9)
    c.value("peq parametric at 1 kHz", col["peq_parametric"][at[1000]], 6.0, 1e-6)
    c.curve("peq low shelf", col["peq_low_shelf"], db_digital(*cookbook("low", 1000, 6, slope=12), f), 1e-9)
    c.value("low shelf at 1 kHz", col["peq_low_shelf"][at[1000]], 3.0, 1e-6)
    c.value("low shelf at 20 Hz", col["peq_low_shelf"][at[20]], 5.99999896, 1e-8)
    c.curve("peq high shelf", col["peq_high_shelf"], db_digital(*cookbook("high", 3000, -4, slope=9), f), 1e-9)

    w = 2 * math.pi * 2000
    c.curve("LP Butterworth 4", col["lp_butterworth4"], db_analog(*signal.butter(4, w, analog=True), f), 1e-9)
    c.value("Butterworth 4 at 2 kHz", col["lp_butterworth4"][at[2000]], -3.0103, 1e-4)
    c.value("Butterworth 4 at 4 kHz", col["lp_butterworth4"][at[4000]], -24.0993, 1e-4)
    c.value("Linkwitz 4 at 2 kHz", col["lp_linkwitz4"][at[2000]], -6.0206, 1e-4)
    c.curve("Linkwitz 4 = 2 x Butterworth 2", col["lp_linkwitz4"], 2 * col["lp_butterworth2"], 1e-9)
    c.value("flat delay 2 at 2 kHz", col["lp_flat_delay2"][at[2000]], -4.5268, 1e-4)
    c.value("variable Q 0.7071 at 2 kHz", col["lp_variable_q"][at[2000]], -3.0103, 1e-4)
    c.curve("HP variable slope 12 dB/oct", col["hp_variable_slope12"],
            db_analog(*signal.butter(2, 2 * math.pi * 55, "high", analog=True), f), 1e-9)
    c.value("slope 1 dB/oct at 2 kHz", col["slope1"][at[2000]], 1.00343, 1e-5)
    c.value("slope 1 dB/oct at 1 kHz", col["slope1"][at[1000]], 0.0, 1e-12)
    for name in ("hp0_align0", "hp0_align2"):
        c.curve(f"HP order 0 ({name})", col[name], np.zeros_like(f), 0.0)
    print("passed" if c.good else "FAILED")
    return 0 if c.good else 1


if __name__ == "__main__":
    sys.exit(main())
