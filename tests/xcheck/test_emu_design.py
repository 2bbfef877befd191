"""The emulator's filter design against numpy and scipy.signal.

usage: test_emu_design.py <quenor_xcheck_dump>

- Roots of degree-30 polynomials (0.9 e^(+-j pi (2k+1)/30); 15 seeded pairs
  of radius 0.2..0.95) within 1e-9 of the roots they were made from.
- The Cholesky solve on well-conditioned SPD matrices up to 61 against
  numpy.linalg.solve to 1e-10; a matrix that is not positive definite is
  refused.
- FIR: the band-pass target butter(2, 100 Hz, 'high', analog) x butter(2,
  5 kHz, analog) on the 1 Hz..50 kHz 1000-point grid, 8192 and 65536 taps,
  M 512: freqz of the impulse response taken through the real-time path is
  20 log10|G| within 0.01 dB (the kernel's pass band at unit gain) and
  angle(G) - 360 f (M + 0.5)/fs within 0.1 degree from 50 Hz to 0.4 fs.
- IIR: butter(4, 2 kHz, fs 48 kHz) times e^(+j4w) on a 1000-point log grid
  10 Hz..24 kHz is recovered at order 4, with and without amplitude
  weighting: poles within 1e-4 of scipy's, achieved within 0.01 dB and 0.1
  degree wherever |G| > 1e-3. An RBJ peaking filter (1 kHz, +6 dB, Q 1) is
  recovered at order 2 to 1e-6; the iterative fit then takes a first step
  below 0.01 and keeps the coefficients within 1e-7.
"""
import sys

import numpy as np
from scipy import signal

from emu_dump import Tally, run, sections

FS = 48000


def wrap(deg):
    return (deg + 180) % 360 - 180


def check_roots(dump, tally):
    rng = np.random.default_rng(1)
    cases = [0.9 * np.exp(1j * np.pi * (2 * np.arange(15) + 1) / 30)]
    radius = rng.uniform(0.2, 0.95, 15)
    angle = rng.uniform(0.05, np.pi - 0.05, 15)
    cases.append(radius * np.exp(1j * angle))
    text = ""
    expected = []
    for upper in cases:
        roots = np.concatenate([upper, np.conj(upper)])
        expected.append(roots)
        text += " ".join(repr(v) for v in np.poly(roots).real[1:]) + "\n"
    rows = run(dump, "emu_roots", text)["root"]
    for index, roots in enumerate(expected):
        found = np.array([float(r[2]) + 1j * float(r[3]) for r in rows if r[0] == str(index)])
        worst = max(np.min(np.abs(found - r)) for r in roots) if len(found) == 30 else 1.0
        tally.check(worst < 1e-9, f"roots of polynomial {index}: worst {worst:.2e}")
        re = found.real
        tally.check(bool(np.all(np.diff(re) >= 0)), f"roots of polynomial {index} sorted by real part")


def check_cholesky(dump, tally):
    rng = np.random.default_rng(5)
    for n in (1, 2, 5, 17, 61):
        m = rng.standard_normal((n, n))
        a = m @ m.T + n * np.eye(n)
        rhs = rng.standard_normal(n)
        text = f"{n}\n" + "\n".join(" ".join(repr(v) for v in row) for row in a) + "\n"
        text += " ".join(repr(v) for v in rhs) + "\n"
        x = np.array([float(r[1]) for r in run(dump, "emu_cholesky", text)["x"]])
        ref = np.linalg.solve(a, rhs)
        err = np.max(np.abs(x - ref)) / np.max(np.abs(ref)) if len(x) == n else 1.0
        tally.check(err < 1e-10, f"cholesky {n}: {err:.2e}")
    refused = run(dump, "emu_cholesky", "2\n1 2\n2 1\n1 1\n")
    tally.check("refused" in refused and "x" not in refused, "indefinite matrix refused")


def design(dump, keys, freqs, g):
    text = "".join(f"{k} {v}\n" for k, v in keys.items()) + "grid\n"
    text += "".join(f"{f!r} {v.real!r} {v.imag!r}\n" for f, v in zip(freqs, g))
    return run(dump, "emu_design", text)


def check_fir_bandpass(dump, tally):
    freqs = np.logspace(0, np.log10(50000), 1000)
    w = 2 * np.pi * freqs
    bh, ah = signal.butter(2, 2 * np.pi * 100, "high", analog=True)
    bl, al = signal.butter(2, 2 * np.pi * 5000, analog=True)
    g = signal.freqs(bh, ah, w)[1] * signal.freqs(bl, al, w)[1]
    margin = 512
    for taps in (8192, 65536):
        rows = design(dump, {"fs": FS, "type": 1, "taps": taps, "margin": margin, "firsize": 1024,
                             "capture": taps + 1024, "block": 512}, freqs, g)
        h = np.array([float(r[1]) for r in rows["impulse"]])
        band = (freqs >= 50) & (freqs <= 0.4 * FS)
        resp = signal.freqz(h, worN=freqs[band], fs=FS)[1]
        mag = 20 * np.log10(np.abs(resp))
        ref_mag = 20 * np.log10(np.abs(g[band]))
        phase = np.degrees(np.angle(resp))
        ref_phase = np.degrees(np.angle(g[band])) - 360 * freqs[band] * (margin + 0.5) / FS
        dmag = np.max(np.abs(mag - ref_mag))
        dph = np.max(np.abs(wrap(phase - ref_phase)))
        tally.check(dmag <= 0.01, f"FIR {taps}: magnitude off by {dmag:.4f} dB")
        tally.check(dph <= 0.1, f"FIR {taps}: phase off by {dph:.4f} degrees")
        print(f"FIR {taps} taps: worst {dmag:.5f} dB, {dph:.5f} degrees")
        anchors = {100: -3.0103, 1000: -0.0074, 5000: -3.0103, 15000: -19.1381}
        at = signal.freqz(h, worN=list(anchors), fs=FS)[1]
        for (f, level), v in zip(anchors.items(), at):
            got = 20 * np.log10(abs(v))
            tally.check(abs(got - level) <= 0.01, f"FIR {taps} at {f} Hz: {got:.4f} dB, not {level}")


def iir_grid():
    return np.logspace(1, np.log10(24000), 1000)


def check_iir_recovery(dump, tally):
    freqs = iir_grid()
    z, p, k = signal.butter(4, 2000, fs=FS, output="zpk")
    b, a = signal.zpk2tf(z, p, k)
    g = signal.freqz(b, a, worN=freqs, fs=FS)[1] * np.exp(4j * 2 * np.pi * freqs / FS)
    for ampw in (0, 1):
        rows = design(dump, {"fs": FS, "type": 0, "order": 4, "ampw": ampw}, freqs, g)
        tally.check(rows["outcome"][0][0] == "1", f"IIR ampw {ampw} designed")
        poles, _, _ = sections(rows)
        found = np.concatenate([np.roots([1, c1, c2]) if o == 2 else [-c1] for o, c1, c2 in poles])
        worst = max(np.min(np.abs(found - q)) for q in p)
        tally.check(worst < 1e-4, f"IIR ampw {ampw}: poles off by {worst:.2e}")
        curve = np.array([[float(v) for v in r[1:]] for r in rows["curve"]])
        keep = np.abs(g) > 1e-3
        dmag = np.max(np.abs(curve[keep, 3] - 20 * np.log10(np.abs(g[keep]))))
        dph = np.max(np.abs(wrap(curve[keep, 4] - np.degrees(np.angle(g[keep])))))
        tally.check(dmag <= 0.01 and dph <= 0.1, f"IIR ampw {ampw}: achieved off by {dmag:.2e} dB, {dph:.2e} deg")
        print(f"IIR ampw {ampw}: poles {worst:.2e}, achieved {dmag:.2e} dB, {dph:.2e} degrees")


def rbj_peaking(f0, gain_db, q):
    big_a = 10 ** (gain_db / 40)
    w0 = 2 * np.pi * f0 / FS
    alpha = np.sin(w0) / (2 * q)
    b = np.array([1 + alpha * big_a, -2 * np.cos(w0), 1 - alpha * big_a])
    a = np.array([1 + alpha / big_a, -2 * np.cos(w0), 1 - alpha / big_a])
    return b / a[0], a / a[0]


def check_rbj(dump, tally):
    freqs = iir_grid()
    b, a = rbj_peaking(1000, 6, 1)
    g = signal.freqz(b, a, worN=freqs, fs=FS)[1] * np.exp(4j * 2 * np.pi * freqs / FS)
    first = None
    for it in (0, 1):
        rows = design(dump, {"fs": FS, "type": 0, "order": 2, "iter": it}, freqs, g)
        coef = np.array([[float(v) for v in r[1:]] for r in rows["coef"]])[:2]
        scale = float(rows["scale"][0][0])
        got = np.concatenate([coef[:, 0], coef[:, 1], [scale]])
        ref = np.concatenate([a[1:], b[1:] / b[0], [b[0]]])
        if it == 0:
            first = got
            err = np.max(np.abs(got - ref))
            tally.check(err < 1e-6, f"RBJ peaking coefficients off by {err:.2e}")
        else:
            norm = float(rows["outcome"][0][1])
            tally.check(norm < 0.01, f"first Gauss-Newton step {norm:.2e}")
            err = np.max(np.abs(got - first))
            tally.check(err < 1e-7, f"iterative fit moved the coefficients by {err:.2e}")


def main(dump):
    tally = Tally()
    check_roots(dump, tally)
    check_cholesky(dump, tally)
    check_fir_bandpass(dump, tally)
    check_iir_recovery(dump, tally)
    check_rbj(dump, tally)
    return tally.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
