"""The transfer-function block's thirteen filter kinds against scipy.signal.

Each case is the block's own file lines (read by the block's Load) and its
reference; quenor_xcheck_dump gs_response computes H on the 1000-point log
grid from 20 Hz to 20 kHz, which scipy evaluates at w = 6.28318530718*f
(analog) or 6.28318530718*f/fs rad/sample (digital)."""
import csv
import io
import os
import subprocess
import sys
import tempfile

import numpy as np
from scipy import signal

TWO_PI = 6.28318530718
END = "    <##++--ENDOFSTRING--++##> "
NAMES = ["LP filter", "HP filter", "Peak/Notch", "1st order Treble boost",
         "1st order Bass boost", "2nd order HP/LP eq", "1st order allpass",
         "B(s)/A(s) Matlab analog directform", "B(z)/A(z) Matlab digital directform",
         "Transfer function from .txt file", "Digital Pole-Zero", "Digital Bi-Quad",
         "Digital FIR"]
WINDOWS = {0: None, 1: (0.54, -0.46, 0, 0), 2: (0.42, -0.5, 0.08, 0),
           3: (0.42323, -0.49755, 0.07922, 0), 4: (0.35875, -0.48829, 0.14128, -0.01168)}
BINS = 131072


def blk(kind, gain=1.0, bypass=0, params=(), **keys):
    lines = ["    gsType=", NAMES[kind], END, f"    bypass={bypass}", f"    gain.val={gain!r}"]
    for name, value in params:
        lines.append(f"    {name}.val={float(value)!r}")
    for key, value in keys.items():
        if key in ("aCoeffsS", "bCoeffsS", "tFunc"):
            lines += [f"    {key}=", value, END]
        else:
            lines.append(f"    {key}={value}")
    return lines


def analog(b, a, f):
    return signal.freqs(b, a, worN=TWO_PI * f)[1]


def digital(b, a, f, fs):
    return signal.freqz(b, a, worN=TWO_PI * f / fs)[1]


def prewarped(w0, fs):
    return 2 * fs * np.tan(w0 / (2 * fs))


def biquad_ref(kind, f, fs, fo, q=0.707, k=1.0, s=1.0):
    wa = prewarped(TWO_PI * fo, fs)
    A = np.sqrt(k)
    # Polynomials in S = s/wa, highest power first, turned into s.
    def in_s(coeffs):
        n = len(coeffs) - 1
        return [c / wa ** (n - i) for i, c in enumerate(coeffs)]
    if kind == "lp2":
        b, a = [0, 0, 1], [1, 1 / q, 1]
    elif kind == "hp2":
        b, a = [1, 0, 0], [1, 1 / q, 1]
    elif kind == "ap2":
        b, a = [1, -1 / q, 1], [1, 1 / q, 1]
    elif kind == "peq":
        b, a = [1, A / q, 1], [1, 1 / (A * q), 1]
    else:
        inv_qs = np.sqrt((A + 1 / A) * (1 / s - 1) + 2)
        m = np.sqrt(A) * inv_qs
        if kind == "ls":
            b, a = [A, A * m, A * A], [A, m, 1]
        else:
            b, a = [A * A, A * m, A], [1, m, A]
    bz, az = signal.bilinear(in_s(b), in_s(a), fs)
    return digital(bz, az, f, fs)


def first_order_ref(kind, f, fs, fo):
    w = TWO_PI * fo
    b, a = {"lp1": ([1], [1 / w, 1]), "hp1": ([1 / w, 0], [1 / w, 1]),
            "ap1": ([-1 / w, 1], [1 / w, 1])}[kind]
    bz, az = signal.bilinear(b, a, fs)
    return digital(bz, az, f, fs)


def quantize(values, nbits):
    m = max(1e-6, max(abs(v) for v in values))
    scale = 2.0 ** np.trunc(np.log(m) / np.log(2.0) + 1)
    if scale == m:
        scale *= 2
    q = 2.0 ** (nbits - 1)
    out = []
    for v in values:
        x = v / scale
        n = np.trunc(x * q + 0.5) if x > 0 else -np.trunc(-x * q + 0.5)
        out.append(n / q * scale)
    return out


def window(kind, n):
    h = n // 2
    w = np.ones(n)
    for k in range(h):
        if kind == 0:
            wk = min(1.0, k / h)
        else:
            a = WINDOWS[kind]
            x = TWO_PI * k / n
            wk = a[0] + a[1] * np.cos(x) + a[2] * np.cos(2 * x) + a[3] * np.cos(3 * x)
        w[k] *= wk
        w[n - 1 - k] *= wk
    return w


def fir_ref(f, fs, n, fc_lp, fc_hp, win, non_causal):
    d = fs / BINS
    k_lp = min(BINS // 2, int(fc_lp / fs * BINS + 0.5))
    k_hp = min(BINS // 2, int(fc_hp / fs * BINS + 0.5))
    h = n // 2
    w = window(win, n)
    idx = np.arange(n) - h
    if k_hp < k_lp:
        if k_hp == 0:
            taps = signal.firwin(n, (k_lp - 0.5) * d, window="boxcar", scale=False, fs=fs)
        elif k_lp == BINS // 2:
            taps = signal.firwin(n, (k_hp - 0.5) * d, pass_zero=False, window="boxcar",
                                 scale=False, fs=fs)
            taps = taps - (-1.0) ** idx / BINS  # the empty Nyquist bin
        else:
            taps = signal.firwin(n, [(k_hp - 0.5) * d, (k_lp - 0.5) * d], pass_zero=False,
                                 window="boxcar", scale=False, fs=fs)
    else:
        taps = signal.firwin(n, [(k_lp - 0.5) * d, (k_hp - 0.5) * d], window="boxcar",
                             scale=False, fs=fs)
        taps = taps - 1.0 / BINS - (-1.0) ** idx / BINS  # empty DC and Nyquist bins
    taps = taps * w
    wd = TWO_PI * f / fs
    H = 1e-9 + signal.freqz(taps, [1], worN=wd)[1]
    if non_causal:
        H = H * np.exp(1j * wd * h)
    return H


def lr4_curve(f):
    b, a = signal.butter(2, TWO_PI * 2000, analog=True)
    return analog(b, a, f) ** 2


def cases(curve_file):
    bz, az = signal.butter(4, 1000, fs=48000)
    # A sixth-order band-pass whose numerator falls below 1e-12 under 58 Hz;
    # its denominator cancels to 1e-13 of its terms in the band, so the two
    # evaluations agree to 1e-4 there.
    bbp, abp = signal.butter(3, [100, 200], "bandpass", fs=48000)
    bhz, ahz = signal.butter(2, 3000, "high", fs=44100)
    text = lambda c: " ".join(f"{v:.17g}" for v in c)
    pz_poles = [(0.1, 0.9), (0.0, 0.5)]
    pz_zeros = [(0.25, 0.5), (0.3, 1.2), (0.5, 0.8)]

    def pz_keys():
        keys = [("P[1]_F", 0.1), ("P[1]_r", 0.9), ("P[2]_F", 0.0), ("P[2]_r", 0.5)]
        for k, (F, r) in enumerate(pz_zeros):
            keys += [(f"Z[{k + 1}]_F", F), (f"Z[{k + 1}]_r", r)]
        return keys

    def pz_ref(f):
        def roots(pairs):
            out = []
            for F, r in pairs:
                c = 1.0 if F == 0 else -1.0 if F == 0.5 else np.cos(TWO_PI * F)
                out += list(np.roots([1, -2 * r * c, r * r]))
            return out
        return signal.freqz_zpk(roots(pz_zeros), roots(pz_poles), 1, worN=TWO_PI * f / 44100)[1]

    def bq(kind_no, nf=2, fs=48000, nbits=-1, **params):
        p = [(k, v) for k, v in params.items()]
        return blk(11, params=p, biQuadType=kind_no, Nf=nf, _fs=f"{fs!r}", nBits=nbits)

    w1, w2 = TWO_PI * 30 / 48000, TWO_PI * 50 / 48000
    cs = np.cos(TWO_PI * 1000 / 48000)
    al = np.sin(TWO_PI * 1000 / 48000) / (2 * 0.707)
    a1q, a2q = quantize([-2 * cs / (1 + al), (1 - al) / (1 + al)], 16)
    gq = quantize([(1 - cs) / 2 / (1 + al)], 16)[0]
    sqrt2 = np.sqrt(2)
    return [
        ("lp4_bw", [[*blk(0, params=[("fc[1]", 1000), ("fc[2]", 1000), ("Q[1]", 5.411961001e-01),
                                     ("Q[2]", 1.306562965e+00)], **{"lpHp.N": 4})]],
         lambda f: analog(*signal.butter(4, TWO_PI * 1000, analog=True), f), 1e-8),
        ("hp5_bw", [blk(1, params=[("fc[1]", 2000), ("fc[2]", 2000), ("fc[3]", 2000),
                                   ("Q[1]", 6.180339887e-01), ("Q[2]", 1.618033989e+00)],
                        **{"lpHp.N": 5})],
         lambda f: analog(*signal.butter(5, TWO_PI * 2000, "high", analog=True), f), 1e-8),
        ("lp3_g2", [blk(0, gain=2.0, params=[("fc[1]", 1000), ("fc[2]", 1000), ("Q[1]", 1)])],
         lambda f: 2 * analog(*signal.butter(3, TWO_PI * 1000, analog=True), f), 1e-9),
        ("peak", [blk(2, params=[("fo", 1000), ("Q", 2), ("K", 4)])],
         lambda f: peak_ref(f, 1000, 2, 4), 1e-9),
        ("notch", [blk(2, params=[("fo", 1000), ("Q", 2), ("K", 0.25)])],
         lambda f: peak_ref(f, 1000, 2, 0.25), 1e-9),
        ("treble", [blk(3, params=[("f", 1000), ("K", 2)])],
         lambda f: analog([2, TWO_PI * 1000], [1, TWO_PI * 1000], f), 1e-9),
        ("bass", [blk(4, params=[("f", 200), ("K", 4)])],
         lambda f: analog([4, 4 * TWO_PI * 200], [4, TWO_PI * 200], f), 1e-9),
        ("linkwitz", [blk(1, params=[("fc[1]", 50), ("Q[1]", 0.9)], **{"lpHp.N": 2}),
                      blk(5, params=[("fo", 50), ("Qo", 0.9), ("fp", 30), ("Qp", 0.5)])],
         lambda f: analog([1, 0, 0], [1, TWO_PI * 30 / 0.5, (TWO_PI * 30) ** 2], f), 1e-9),
        ("ap1", [blk(6, gain=0.5, params=[("f", 1000)])],
         lambda f: 0.5 * analog([-1, TWO_PI * 1000], [1, TWO_PI * 1000], f), 1e-9),
        ("ba_s", [blk(7, _fo="6283.18530718", bCoeffsS="1", aCoeffsS="1 1.4142135623730951 1")],
         lambda f: signal.freqs([1], [1, sqrt2, 1], worN=TWO_PI * f / 6283.18530718)[1], 1e-9),
        ("ba_s3", [blk(7, _fo="3141.59265359", bCoeffsS="1 0 0 0", aCoeffsS="1 2 2 1")],
         lambda f: signal.freqs([1, 0, 0, 0], [1, 2, 2, 1], worN=TWO_PI * f / 3141.59265359)[1],
         1e-9),
        # Any white space separates coefficients: a tab left at the end, a
        # spreadsheet's tab-separated row, one number a line.
        *[(f"ba_s_ws{k}", [blk(7, _fo="6283.185", bCoeffsS=b, aCoeffsS=a)],
           lambda f: signal.freqs([1], [1, 1], worN=TWO_PI * f / 6283.185)[1], 1e-12)
          for k, (b, a) in enumerate([("1", "1 1\t"), ("1\t", "1\t1"), ("\t1", "1\n1"),
                                      ("1", "\t1 \t 1\t")])],
        ("ba_z", [blk(8, _fs="48000", bCoeffsS=text(bz), aCoeffsS=text(az))],
         lambda f: digital(bz, az, f, 48000), 1e-9),
        ("ba_z_g", [blk(8, useGlobalFs=1, _fs="12345", bCoeffsS=text(bhz), aCoeffsS=text(ahz))],
         lambda f: digital(bhz, ahz, f, 44100), 1e-9),
        ("ba_z_tiny", [blk(8, _fs="48000", bCoeffsS="1e-14", aCoeffsS="1e-13")],
         lambda f: digital([1e-14], [1e-13], f, 48000), 1e-12),
        ("ba_s_tiny", [blk(7, _fo="1000", bCoeffsS="1e-14 0", aCoeffsS="1e-13 1e-13")],
         lambda f: signal.freqs([1e-14, 0], [1e-13, 1e-13], worN=TWO_PI * f / 1000)[1], 1e-12),
        ("ba_z_bp6", [blk(8, _fs="48000", bCoeffsS=text(bbp), aCoeffsS=text(abp))],
         lambda f: digital(bbp, abp, f, 48000), 1e-4),
        ("imp_add", [blk(9, offset=6, delay=1e-3, tFunc=curve_file)],
         lambda f: 10 ** 0.3 * np.exp(-1j * TWO_PI * f * 1e-3) * lr4_curve(f), 1e-7),
        ("imp_sub", [blk(9, offset=6, delay=1e-3, subtract=1, tFunc=curve_file)],
         lambda f: np.exp(-1j * TWO_PI * f * 1e-3) / (10 ** 0.3 * lr4_curve(f)), 1e-7),
        ("pz", [blk(10, params=pz_keys(), _fs="44100")], pz_ref, 1e-9),
        ("bq_lp2", [bq(0, fo=1000, Q=0.707)], lambda f: biquad_ref("lp2", f, 48000, 1000), 1e-9),
        ("bq_hp2", [bq(1, fo=200, Q=1.2)], lambda f: biquad_ref("hp2", f, 48000, 200, 1.2), 1e-9),
        ("bq_ap2", [bq(6, fo=1000, Q=0.707)], lambda f: biquad_ref("ap2", f, 48000, 1000), 1e-9),
        ("bq_peq", [bq(2, fo=2000, Q=1.5, K=2)],
         lambda f: biquad_ref("peq", f, 48000, 2000, 1.5, 2), 1e-9),
        ("bq_ls", [bq(3, fo=300, K=4, S=1)], lambda f: biquad_ref("ls", f, 48000, 300, k=4, s=1),
         1e-9),
        ("bq_hs", [bq(4, fo=5000, K=0.25, S=0.8)],
         lambda f: biquad_ref("hs", f, 48000, 5000, k=0.25, s=0.8), 1e-9),
        ("bq_lp1", [bq(0, nf=1, fo=1000)], lambda f: first_order_ref("lp1", f, 48000, 1000), 1e-9),
        ("bq_hp1", [bq(1, nf=1, fo=1000)], lambda f: first_order_ref("hp1", f, 48000, 1000), 1e-9),
        ("bq_ap1", [bq(6, nf=1, fo=1000)], lambda f: first_order_ref("ap1", f, 48000, 1000), 1e-9),
        ("bq_ps", [bq(5, fp1=30, Qp1=0.5, fp2=50, Qp2=0.9)],
         lambda f: (1 - np.cos(w2)) / (1 - np.cos(w1)) * biquad_ref("lp2", f, 48000, 30, 0.5)
         / biquad_ref("lp2", f, 48000, 50, 0.9), 1e-9),
        ("bq_q16", [bq(0, nbits=16, fo=1000, Q=0.707)],
         lambda f: digital([gq, 2 * gq, gq], [1, a1q, a2q], f, 48000), 1e-9),
        ("fir_bp", [blk(12)], lambda f: fir_ref(f, 48000, 513, 1000, 500, 1, True), "abs1e-5"),
        ("fir_hp", [blk(12, N=257, fcLp="48000", fcHp="3000", firWinType=4, nonCausal=0)],
         lambda f: fir_ref(f, 48000, 257, 48000, 3000, 4, False), "abs1e-5"),
        ("fir_bs", [blk(12, N=513, fcLp="1000", fcHp="3000", firWinType=1)],
         lambda f: fir_ref(f, 48000, 513, 1000, 3000, 1, True), "abs1e-5"),
        ("fir_lp_g", [blk(12, N=1025, fcLp="2000", fcHp="0", firWinType=2, useGlobalFs=1)],
         lambda f: fir_ref(f, 44100, 1025, 2000, 0, 2, True), "abs1e-5"),
        ("bypass", [bq(3, fo=1000, K=100, S=2)[:3] + ["    bypass=1"] + bq(3, fo=1000, K=100, S=2)[4:]],
         lambda f: np.ones_like(f, dtype=complex), "exact"),
    ]


def peak_ref(f, fo, q, k):
    a = np.sqrt(k)
    qc = q / np.sqrt(k) if k >= 1 else q * np.sqrt(k)
    w0 = TWO_PI * fo
    return analog([1 / w0 ** 2, a / (qc * w0), 1], [1 / w0 ** 2, 1 / (a * qc * w0), 1], f)


def main(dump):
    f_grid = 20 * 10 ** (3 * np.arange(1000) / 999)
    with tempfile.TemporaryDirectory(prefix="xcheck_gs_scipy_") as tmp:
        curve_file = os.path.join(tmp, "gs_lr4_2k.txt")
        c = lr4_curve(f_grid)
        with open(curve_file, "w") as out:
            for fi, ci in zip(f_grid, c):
                out.write("%.10g %.10g %.10g\n" % (fi, 20 * np.log10(abs(ci)),
                                                    np.degrees(np.angle(ci))))
        table = cases(curve_file)
        spec = []
        for name, blocks, _, _ in table:
            spec.append(f"case {name}")
            if name in ("ba_z_g", "fir_lp_g"):
                spec.append("designfs 44100")
            for lines in blocks:
                spec += ["block", *lines, "end"]
        run = subprocess.run([dump, "gs_response"], input="\n".join(spec) + "\n", check=True,
                             capture_output=True, text=True)
    rows = {}
    for r in csv.DictReader(io.StringIO(run.stdout)):
        rows.setdefault(r["case"], []).append(r)
    passed = failed = 0
    for name, _, ref, tol in table:
        got_rows = rows.get(name, [])
        if len(got_rows) != 1000:
            print(f"{name}: {len(got_rows)} rows")
            failed += 1
            continue
        f = np.array([float(r["f"]) for r in got_rows])
        got = np.array([complex(float(r["re"]), float(r["im"])) for r in got_rows])
        want = ref(f)
        err = np.abs(got - want)
        if tol == "exact":
            bad = err != 0
        elif isinstance(tol, str):
            bad = err > float(tol[3:])
        else:
            bad = err > tol * np.abs(want) + 1e-12
        if bad.any():
            i = int(np.argmax(bad))
            print(f"{name}: {int(bad.sum())} points off, first at {f[i]:.6g} Hz: "
                  f"{got[i]} vs {want[i]} (worst {np.max(err / np.maximum(np.abs(want), 1e-300)):.3e})")
            failed += 1
        else:
            passed += 1
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
