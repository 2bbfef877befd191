"""Reference responses of the loudspeaker-processor models.

usage: processor_ref.py <out-folder>

An independent transcription of the devices' filter formulas: cookbook
biquads with sin w0, cos w0 and alpha rounded to float32 (numpy.float32
after math.sin/math.cos in double), the DriveRack/XTA and DCX2496 Bessel
cutoff corrections, first-order sections by the bilinear transform, output
gain, delay, polarity and the cut-off above half the device rate. Beside
them, scipy textbook references (scipy.signal.butter, freqz) that the
devices' rounded Q values approach.

One CSV per case: a header line "# <case>", then "f,ReH,ImH" per point.
The GoogleTest ProcessorXcheck computes the same cases through the model.
"""
import math
import os
import sys

import numpy as np
from scipy import signal

TWO_PI = 6.28318530718
PI = 3.14159265359

DRIVERACK_XO = {  # name: (order, [(m, Q)], bessel family)
    "Off": (0, [], None), "BS 6": (1, [], None), "BS 12": (2, [(1.272, 0.58)], 0),
    "BS 18": (3, [(1.38, 0.81)], 1), "BS 24": (4, [(1.43, 0.52), (1.603, 0.81)], 2),
    "BW 6": (1, [], None), "BW 12": (2, [(1.0, 0.707)], None), "BW 18": (3, [(1.0, 1.0)], None),
    "BW 24": (4, [(1.0, 0.541), (1.0, 1.307)], None), "L-R 12": (2, [(1.0, 0.5)], None),
    "L-R 24": (4, [(1.0, 0.707), (1.0, 0.707)], None),
    "L-R 36": (6, [(1.0, 0.579), (1.0, 0.705), (1.0, 1.235)], None),
    "L-R 48": (8, [(1.0, 0.541), (1.0, 1.307), (1.0, 0.541), (1.0, 1.307)], None),
}
DRIVERACK_TYPES = list(DRIVERACK_XO)
XTA_XO = {
    "Flat": DRIVERACK_XO["Off"], "12dB Bessel": DRIVERACK_XO["BS 12"],
    "12dB Butterworth": DRIVERACK_XO["BW 12"], "18dB Bessel": DRIVERACK_XO["BS 18"],
    "18dB Butterworth": DRIVERACK_XO["BW 18"], "24dB Bessel": DRIVERACK_XO["BS 24"],
    "24dB Butterworth": DRIVERACK_XO["BW 24"], "24dB Link/Riley": DRIVERACK_XO["L-R 24"],
}
XTA_TYPES = list(XTA_XO)
DCX_XO = {
    "Off": (0, [], None), "But 6": (1, [], None), "But 12": (2, [(1.0, 0.707)], None),
    "Bes 12": (2, [(1.272, 0.58)], 0), "L-R 12": (2, [(1.0, 0.5)], None),
    "But 18": (3, [(1.0, 1.0)], None), "But 24": (4, [(1.0, 0.541), (1.0, 1.307)], None),
    "Bes 24": (4, [(1.43, 0.52), (1.603, 0.81)], 1),
    "L-R 24": (4, [(1.0, 0.707), (1.0, 0.707)], None),
    "But 48": (8, [(1.0, 0.51), (1.0, 0.601), (1.0, 0.9), (1.0, 2.563)], None),
    "L-R 48": (8, [(1.0, 0.541), (1.0, 1.307), (1.0, 0.541), (1.0, 1.307)], None),
}
DCX_TYPES = list(DCX_XO)

# family -> (low-pass polys per section, high-pass polys per section)
DRIVERACK_BESSEL = [
    ([(-0.01035944858754, 1.02719822960424, -0.00853188835561)],
     [(0.01367361814443, 0.91591532746643, 0.12762342352428)]),
    ([(-0.01447467326425, 1.04670905261389, -0.03696822891463)],
     [(0.01835537003549, 0.87929428079986, 0.17603397237553)]),
    ([(-0.01610430256673, 1.05586809028445, -0.02338575682323),
      (-0.01708752962878, 1.00747557227021, 0.07037600900605)],
     [(0.02086655801825, 0.84654683335266, 0.20626103245769),
      (0.02507447979184, 0.85002307344322, 0.2379293951946)]),
]
DCX_BESSEL = [
    ([(-0.00505882461858, 1.02752816807944, -0.05742698205196)],
     [(0.00387620018633, 0.97968756728904, 0.0439551387095)]),
    ([(-0.00828350963264, 1.06132067453603, -0.08318610360285),
      (-0.0101268360706, 1.04571994367997, -0.08571223267567)],
     [(0.0055381328669, 0.95150435024576, 0.065298952407),
      (0.0065062650029, 0.9671690182342, 0.07423388655123)]),
]


def f32(v):
    return float(np.float32(v))


def poly2(c, x):
    x2 = x * x
    return c[0] * x2 + c[1] * x + c[2]


def section(b, a, T, s_im):
    w = s_im * T
    z1 = np.cos(w) - 1j * np.sin(w)
    z2 = z1 * z1
    return (b[0] + b[1] * z1 + b[2] * z2) / (a[0] + a[1] * z1 + a[2] * z2)


def lp_hp(low, w0, q):
    sn, cs = f32(math.sin(w0)), f32(math.cos(w0))
    al = f32(sn / (2 * q))
    a = (1 + al, -2 * cs, 1 - al)
    if low:
        return ((1 - cs) / 2, 1 - cs, (1 - cs) / 2), a
    return ((1 + cs) / 2, -(1 + cs), (1 + cs) / 2), a


def crossover(table, bessel, xo_type, low, fc, fs, s_im):
    order, sections, family = table[xo_type]
    T = 1.0 / fs
    h = np.ones_like(s_im, dtype=complex)
    for i in range(order // 2):
        m, q = sections[i]
        m = m if low else 1 / m
        f = fc
        if family is not None and fc > 1000:
            polys = bessel[family][0 if low else 1]
            f = 1000 * poly2(polys[min(i, len(polys) - 1)], fc * 0.001)
        w0 = TWO_PI * m * f * T
        h *= section(*lp_hp(low, w0, q), T, s_im)
    if order % 2:
        c = 1 / math.tan(PI * fc * T)
        b = (1, 1, 0) if low else (c, -c, 0)
        h *= section(b, (1 + c, 1 - c, 0), T, s_im)
    return h


def eq_band(eq_type, freq, gain, q, slope, fs, alpha_div, scaled_shelf, s_im):
    T = 1.0 / fs
    w0 = TWO_PI * freq * T
    if scaled_shelf and eq_type == 0:
        w0 *= math.sqrt(2.0)
    if scaled_shelf and eq_type == 2:
        w0 /= math.sqrt(2.0)
    sn, cs = f32(math.sin(w0)), f32(math.cos(w0))
    A = 10 ** (gain * 0.025)
    if eq_type == 1:
        al = f32(sn / (alpha_div * q))
        b = (1 + al * A, -2 * cs, 1 - al * A)
        a = (1 + al / A, -2 * cs, 1 - al / A)
    else:
        beta = math.sqrt(A) * math.sqrt((1 / slope - 1) * (1 / A + A) + 2)
        bs = beta * sn
        if eq_type == 0:
            b = (A * ((A + 1) - (A - 1) * cs + bs), 2 * A * ((A - 1) - (A + 1) * cs),
                 A * ((A + 1) - (A - 1) * cs - bs))
            a = ((A + 1) + (A - 1) * cs + bs, -2 * ((A - 1) + (A + 1) * cs), (A + 1) + (A - 1) * cs - bs)
        else:
            b = (A * ((A + 1) + (A - 1) * cs + bs), -2 * A * ((A - 1) + (A + 1) * cs),
                 A * ((A + 1) + (A - 1) * cs - bs))
            a = ((A + 1) - (A - 1) * cs + bs, 2 * ((A - 1) - (A + 1) * cs), (A + 1) - (A - 1) * cs - bs)
    return section(b, a, T, s_im)


def naim(kind, nf, fo, q, k, s_slope, gain, fs, s_im):
    """The Naim biquad: fo at most 0.499 fs, the shelf slope at most
    (A + 1/A)/(A + 1/A - 2 + 1e-4), first order with 1/pi in long double."""
    fo = min(fo, 0.499 * fs)
    A = math.sqrt(k)
    if kind in ("LP", "HP") and nf == 1:
        inv_pi = np.longdouble("0.318309886183790671537767526745028724")
        d = float(np.longdouble(fs) * inv_pi / np.longdouble(fo))
        b = (1.0, 1.0, 0.0) if kind == "LP" else (d, -d, 0.0)
        a = (1 + d, 1 - d, 0.0)
    else:
        w0 = TWO_PI * fo / fs
        sn, cs = f32(math.sin(w0)), f32(math.cos(w0))
        if kind in ("LP", "HP"):
            al = f32(sn / (2 * q))
            b = ((1 - cs) / 2, 1 - cs, (1 - cs) / 2) if kind == "LP" else ((1 + cs) / 2, -(1 + cs), (1 + cs) / 2)
            a = (1 + al, -2 * cs, 1 - al)
        else:
            total = A + 1 / A
            s_eff = min(s_slope, total / (total - 2 + 1e-4))
            beta = math.sqrt(A) * math.sqrt((1 / s_eff - 1) * (1 / A + A) + 2)
            bs = beta * sn
            if kind == "LS":
                b = (A * ((A + 1) - (A - 1) * cs + bs), 2 * A * ((A - 1) - (A + 1) * cs),
                     A * ((A + 1) - (A - 1) * cs - bs))
                a = ((A + 1) + (A - 1) * cs + bs, -2 * ((A - 1) + (A + 1) * cs), (A + 1) + (A - 1) * cs - bs)
            else:
                b = (A * ((A + 1) + (A - 1) * cs + bs), -2 * A * ((A - 1) + (A + 1) * cs),
                     A * ((A + 1) + (A - 1) * cs - bs))
                a = ((A + 1) - (A - 1) * cs + bs, 2 * ((A - 1) - (A + 1) * cs), (A + 1) - (A - 1) * cs - bs)
    g = gain * (b[0] / a[0])
    w = s_im / fs
    z1 = np.cos(w) - 1j * np.sin(w)
    z2 = z1 * z1
    return g * (1 + (b[1] / b[0]) * z1 + (b[2] / b[0]) * z2) / (1 + (a[1] / a[0]) * z1 + (a[2] / a[0]) * z2)


def channel(s_im, gain_db, delay, filters, bands, cutoff, invert, gain_exp=0.05):
    """H = gain·delay·(filters)·(bands), 1e-6 above cutoff, then polarity."""
    g = 10 ** (gain_exp * gain_db) if gain_exp else 10 ** (gain_db / 20)
    wd = s_im * delay
    h = g * (np.cos(wd) - 1j * np.sin(wd))
    f_part = np.ones_like(h)
    for part in filters:
        f_part = f_part * part
    e_part = np.ones_like(h)
    for part in bands:
        e_part = e_part * part
    h = h * f_part
    h = h * e_part
    h[s_im / TWO_PI > cutoff] = 1e-6
    return -h if invert else h


def cases(f):
    s = TWO_PI * f
    dcx_xo = lambda t, low, fc: crossover(DCX_XO, DCX_BESSEL, t, low, fc, 96000, s)
    dcx_eq = lambda t, fo, g, q, sl: eq_band(t, fo, g, q, 0.5 if sl == 0 else 1.0, 96000, math.sqrt(2.0), True, s)
    xta_xo = lambda t, low, fc: crossover(XTA_XO, DRIVERACK_BESSEL, t, low, fc, 48000, s)
    xta_eq = lambda t, fo, g, q, sl: eq_band(t, fo, g, q, 0.5 if sl == 0 else 1.0, 48000, 2.0, False, s)
    dr_xo = lambda t, low, fc: crossover(DRIVERACK_XO, DRIVERACK_BESSEL, t, low, fc, 48000, s)
    dr_slopes = (0.25, 0.375, 0.5, 0.75, 1.0)
    dr_eq = lambda t, fo, g, q, sl: eq_band(t, fo, g, q, dr_slopes[sl], 48000, 2.0, False, s)
    out = {
        "dcx_channel": channel(s, -3.0, 0.0005, [dcx_xo("Bes 12", True, 2500), dcx_xo("But 24", False, 60)],
                               [dcx_eq(1, 1000, 6, 2, 0), dcx_eq(0, 100, -4, 1, 1), dcx_eq(2, 8000, 3, 1, 0)],
                               48000, True),
        "dcx_lr48_lp": channel(s, 0, 0, [dcx_xo("L-R 48", True, 1500)], [], 48000, False),
        "dcx_bes24_hp": channel(s, 0, 0, [dcx_xo("Bes 24", False, 3000)], [], 48000, False),
        "dcx_but18_hp": channel(s, 0, 0, [dcx_xo("But 18", False, 80)], [], 48000, False),
        "dcx_but48_lp": channel(s, 0, 0, [dcx_xo("But 48", True, 12000)], [], 48000, False),
        "xta_channel": channel(s, 2.5, 0.001, [xta_xo("18dB Bessel", True, 2000), xta_xo("24dB Bessel", False, 1200)],
                               [xta_eq(1, 300, -6, 4, 0), xta_eq(0, 60, 5, 1, 0), xta_eq(2, 5000, -3, 1, 1)],
                               24000, False),
        "xta_bes12_lp": channel(s, 0, 0, [xta_xo("12dB Bessel", True, 900)], [], 24000, False),
        "driverack_xo": channel(s, 1.0, 0.0002, [dr_xo("BS 24", True, 1500), dr_xo("L-R 36", False, 100)], [],
                                24000, False, gain_exp=None),
        "driverack_xo_odd": channel(s, 0, 0, [dr_xo("BS 18", True, 4000), dr_xo("BW 6", False, 30)], [],
                                    24000, True, gain_exp=None),
        "driverack_eq": channel(s, -1.5, 0, [], [dr_eq(1, 1007.9368, 4.5, 2.03, 2), dr_eq(0, 80, -6, 1, 1),
                                                 dr_eq(2, 6000, 3, 1, 3)], 24000, False, gain_exp=None),
        "naim_lp1": naim("LP", 1, 3000, 0.707, 2, 0.5, 2.0, 48000, s),
        "naim_hp2": naim("HP", 2, 150, 0.9, 2, 0.5, 1.0, 44100, s),
        "naim_ls": naim("LS", 2, 200, 0.707, 4, 1.5, 1.0, 44100, s),
        "naim_hs_clamped": naim("HS", 2, 30000, 0.707, 1e4, 2.0, 0.1, 48000, s),
        # Textbook references: the devices' Butterworth and Linkwitz-Riley
        # sections approach scipy's prewarped bilinear designs.
        "textbook_xta_but24": ("scipy", scipy_butter(4, 1000, "lowpass", 48000, f)),
        "textbook_dcx_lr24": ("scipy", scipy_butter(2, 700, "highpass", 96000, f) ** 2),
        "textbook_driverack_bw12": ("scipy", scipy_butter(2, 5000, "lowpass", 48000, f)),
    }
    return out


def scipy_butter(order, fc, kind, fs, f):
    b, a = signal.butter(order, fc, btype=kind, fs=fs)
    _, h = signal.freqz(b, a, worN=f, fs=fs)
    return h


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    f = np.geomspace(10, 60000, 240)
    f = f[np.abs(f - 24000) > 1]
    for name, h in cases(f).items():
        if isinstance(h, tuple):
            h = h[1]
        with open(os.path.join(folder, name + ".csv"), "w") as out:
            out.write(f"# {name}\n")
            for fi, hi in zip(f, h):
                out.write(f"{fi!r},{hi.real!r},{hi.imag!r}\n")
    print(f"wrote {len(cases(f))} cases to {folder}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
