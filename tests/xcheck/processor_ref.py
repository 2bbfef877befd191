"""Reference responses of the loudspeaker-processor models.

usage: processor_ref.py <out-folder>

An independent transcription of the devices' filter formulas: cookbook
biquads with sin w0, cos w0 and alpha rounded to float32 (numpy.float32
after math.sin/math.cos in double), the DriveRack/XTA and DCX2496 Bessel
cutoff corrections, first-order sections by the bilinear transform, output
gain, delay, polarity and the cut-off above half the device rate. Beside
them, scipy textbook references (scipy.signal.butter, freqz) that the
devices' rounded Q values approach.

One CSV per hand-made case: a header line "# <case>", then "f,ReH,ImH" per
point. The sweep of every crossover type, band type and Naim kind, with the
scipy textbook references that follow their cases, goes to sweep.txt and
sweep.bin; the snap walks of the device grids to snap_<family>.txt. The
GoogleTest ProcessorXcheck computes the same through the model.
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
    """The Naim biquad (kind LP, HP, PEQ with alpha = sin w0 / Q, LS, HS):
    fo at most 0.499 fs, the shelf slope at most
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
        elif kind == "PEQ":
            al = f32(sn / q)
            b = (1 + al * A, -2 * cs, 1 - al * A)
            a = (1 + al / A, -2 * cs, 1 - al / A)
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


def write_curve(path, header, f, h):
    with open(path, "w") as out:
        out.write(f"# {header}\n")
        for fi, hi in zip(f, h):
            out.write(f"{fi!r},{hi.real!r},{hi.imag!r}\n")


# --- the case sweep: every crossover type, band type and Naim kind ---

DEVICES = {  # name: (xo table, bessel, fs, cut-off, band alpha divisor, scaled shelves, slopes)
    "dr": (DRIVERACK_XO, DRIVERACK_BESSEL, 48000, 24000, 2.0, False, (0.25, 0.375, 0.5, 0.75, 1.0)),
    "dcx": (DCX_XO, DCX_BESSEL, 96000, 48000, math.sqrt(2.0), True, (0.5, 1.0)),
    "xta": (XTA_XO, DRIVERACK_BESSEL, 48000, 24000, 2.0, False, (0.5, 1.0)),
}
XO_FC = (50, 200, 1000, 2000, 5000, 15000)
EQ_F0 = (50, 100, 1000, 10000)
EQ_GAINS = (-12, 6, 12)
NAIM_KINDS = (("LP", 1), ("LP", 2), ("HP", 1), ("HP", 2), ("PEQ", 2), ("LS", 2), ("HS", 2))
NAIM_Q, NAIM_K, NAIM_S = 0.707, 2.0, 0.5


def textbook_xo(device, name, low, fc, fs, f):
    """scipy's counterpart of a crossover type and its tolerance in dB, or None."""
    kind = "lowpass" if low else "highpass"
    order = DEVICES[device][0][name][0]
    lr = name.startswith("L-R") or name == "24dB Link/Riley"
    butter = name.startswith(("BW", "But")) or name in ("12dB Butterworth", "18dB Butterworth",
                                                        "24dB Butterworth")
    bessel = name in ("BS 12", "BS 24", "Bes 12", "Bes 24", "12dB Bessel", "24dB Bessel")
    if name in ("L-R 36",) or order == 0:
        return None
    if order == 1:
        return scipy_butter(1, fc, kind, fs, f), 1e-6, fs / 2
    if lr or butter:
        low_fc = 200 if fs == 48000 else 500
        if fc == 50:
            tol = 0.06 if fs == 48000 else 0.1
        elif low_fc <= fc <= 15000:
            tol = 0.005
        else:
            return None
        h = scipy_butter(order // 2, fc, kind, fs, f) ** 2 if lr else scipy_butter(order, fc, kind, fs, f)
        return h, tol, fs / 2
    if bessel and 100 <= fc <= 1000:
        sos = signal.bessel(order, fc, btype=kind, norm="mag", fs=fs, output="sos")
        return signal.sosfreqz(sos, worN=f, fs=fs)[1], 0.07, fs / 5
    return None


def cookbook(kind, f0, db_gain, q, slope, fs, f):
    """The audio-EQ cookbook in double precision, through scipy.signal.freqz."""
    A = 10 ** (db_gain / 40)
    w0 = 2 * math.pi * f0 / fs
    cw, sw = math.cos(w0), math.sin(w0)
    if kind in ("LP", "HP", "PEAK"):
        al = sw / (2 * q)
    else:
        al = sw / 2 * math.sqrt((A + 1 / A) * (1 / slope - 1) + 2)
    if kind == "LP":
        b, a = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2], [1 + al, -2 * cw, 1 - al]
    elif kind == "HP":
        b, a = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2], [1 + al, -2 * cw, 1 - al]
    elif kind == "PEAK":
        b, a = [1 + al * A, -2 * cw, 1 - al * A], [1 + al / A, -2 * cw, 1 - al / A]
    elif kind == "LS":
        r = 2 * math.sqrt(A) * al
        b = [A * ((A + 1) - (A - 1) * cw + r), 2 * A * ((A - 1) - (A + 1) * cw), A * ((A + 1) - (A - 1) * cw - r)]
        a = [(A + 1) + (A - 1) * cw + r, -2 * ((A - 1) + (A + 1) * cw), (A + 1) + (A - 1) * cw - r]
    else:
        r = 2 * math.sqrt(A) * al
        b = [A * ((A + 1) + (A - 1) * cw + r), -2 * A * ((A - 1) + (A + 1) * cw), A * ((A + 1) + (A - 1) * cw - r)]
        a = [(A + 1) - (A - 1) * cw + r, 2 * ((A - 1) - (A + 1) * cw), (A + 1) - (A - 1) * cw - r]
    return signal.freqz(b, a, worN=f, fs=fs)[1]


def eq_tolerance(f0):
    return 0.001 if f0 >= 1000 else 0.03 if f0 == 100 else None


def textbook_band(device, eq_type, f0, gain, q, slope, f):
    tol = eq_tolerance(f0)
    if tol is None:
        return None
    fs, scaled = DEVICES[device][2], DEVICES[device][5]
    if eq_type == 1:
        return cookbook("PEAK", f0, gain, q / math.sqrt(2.0) if scaled else q, 1, fs, f), tol, fs / 2
    kind = "LS" if eq_type == 0 else "HS"
    corner = f0 * (math.sqrt(2.0) if eq_type == 0 else 1 / math.sqrt(2.0)) if scaled else f0
    return cookbook(kind, corner, gain, 1, slope, fs, f), tol, fs / 2


def textbook_naim(kind, nf, fo, fs, f):
    if kind in ("LP", "HP") and nf == 1:
        tau = 1 / (2 * math.pi * fo)
        b, a = signal.bilinear([1] if kind == "LP" else [tau, 0], [tau, 1], fs)
        return signal.freqz(b, a, worN=f, fs=fs)[1], "1e-9", fs / 2
    tol = eq_tolerance(fo)
    if tol is None:
        return None
    if kind in ("LP", "HP"):
        return cookbook(kind, fo, 0, NAIM_Q, 1, fs, f), tol, fs / 2
    db = 20 * math.log10(NAIM_K)
    if kind == "PEQ":
        return cookbook("PEAK", fo, db, NAIM_Q / 2, 1, fs, f), tol, fs / 2
    return cookbook(kind, fo, db, 1, NAIM_S, fs, f), tol, fs / 2


def sweep_cases(f):
    """(manifest line, H) per case; a textbook reference follows its case
    as "textbook <tolerance> <highest f>" with that reference's H."""
    s = TWO_PI * f
    for device, (table, bessel, fs, cut, alpha_div, scaled, slopes) in DEVICES.items():
        gain_exp = None if device == "dr" else 0.05
        for t, name in enumerate(table):
            for low in (True, False):
                for fc in XO_FC:
                    h = channel(s, 0, 0, [crossover(table, bessel, name, low, fc, fs, s)], [], cut, False,
                                gain_exp=gain_exp)
                    yield f"xo {device} {t} {'lp' if low else 'hp'} {fc}", h
                    ref = textbook_xo(device, name, low, fc, fs, f)
                    if ref:
                        yield f"textbook {ref[1]} {ref[2]!r}", ref[0]
        for eq_type in (0, 1, 2):
            shapes = [(q, 0) for q in (0.5, 1, 4)] if eq_type == 1 else [(1, k) for k in range(len(slopes))]
            for f0 in EQ_F0:
                for gain in EQ_GAINS:
                    for q, k in shapes:
                        band = eq_band(eq_type, f0, gain, q, slopes[k], fs, alpha_div, scaled, s)
                        h = channel(s, 0, 0, [], [band], cut, False, gain_exp=gain_exp)
                        yield f"eq {device} {eq_type} {f0} {gain} {q} {k}", h
                        ref = textbook_band(device, eq_type, f0, gain, q, slopes[k], f)
                        if ref:
                            yield f"textbook {ref[1]} {ref[2]!r}", ref[0]
        for invert in (0, 1):
            h = np.ones_like(s, dtype=complex)
            h[s / TWO_PI > cut] = 1e-6
            yield f"bypass {device} {invert}", -h if invert else h
    for kind, nf in NAIM_KINDS:
        for fo in (100, 1000, 15000):
            for fs in (44100, 48000, 96000):
                h = naim(kind, nf, fo, NAIM_Q, NAIM_K, NAIM_S, 1.0, fs, s)
                yield f"naim {kind} {nf} {fo} {fs}", h
                ref = textbook_naim(kind, nf, fo, fs, f)
                if ref:
                    yield f"textbook {ref[1]} {ref[2]!r}", ref[0]


# --- the device grids' snaps, transcribed from the devices' walks ---

DR_STARTS = {  # family: [(above, start)], the highest threshold passed wins
    "dr_0": [(0, 20), (100, 50), (200, 100), (500, 200), (1250, 500), (3150, 1250), (8000, 3150)],
    "dr_5": [(0, 19.68626640460736), (125, 62.5), (250, 125), (315, 250), (500, 315), (630, 500),
             (1000, 630), (2000, 1000), (4000, 2000), (8000, 4000), (16000, 8000)],
}
DR_RANGE = {"dr_0": (20.0, 20000.0, 1.0594630943593), "dr_5": (19.7, 20159.0, 1.02930223664349)}

DCX_FREQS = list(range(20, 62)) + [
    63, 65, 66, 68, 69, 70, 71, 72, 74, 75, 77, 79, 80, 82, 84, 86, 88, 90, 92, 94, 96, 98,
    100, 102, 104, 107, 109, 111, 114, 116, 119, 121, 124, 127, 130, 132, 135, 138, 141, 145, 148, 151,
    154, 158, 161, 165, 168, 172, 176, 180, 184, 188, 192, 196, 200, 205, 209, 214, 218, 223, 228, 233,
    238, 243, 249, 254, 260, 266, 271, 277, 284, 290, 296, 303, 309, 316, 323, 330, 337, 345, 352, 360,
    368, 376, 384, 393, 401, 410, 419, 428, 438, 447, 457, 467, 478, 488, 499, 510, 521, 532, 544, 556,
    568, 581, 594, 607, 620, 634, 647, 662, 676, 691, 706, 722, 738, 754, 770, 787, 805, 822, 840, 859,
    878, 897, 917, 937, 957, 979,
    1000, 1020, 1040, 1070, 1090, 1110, 1140, 1160, 1190, 1210, 1240, 1270, 1290, 1320, 1350, 1380, 1410,
    1440, 1470, 1500, 1530, 1570, 1600, 1640, 1670, 1710, 1740, 1780, 1820, 1860, 1900, 1940, 1980, 2030,
    2070, 2110, 2160, 2210, 2250, 2300, 2350, 2400, 2460, 2510, 2560, 2620, 2680, 2730, 2790, 2850, 2920,
    2980, 3040, 3110, 3180, 3240, 3310, 3390, 3460, 3530, 3610, 3690, 3770, 3850, 3930, 4020, 4110, 4190,
    4280, 4380, 4470, 4570, 4670, 4770, 4870, 4980, 5080, 5190, 5310, 5420, 5540, 5660, 5780, 5910, 6030,
    6160, 6300, 6430, 6570, 6720, 6860, 7010, 7160, 7320, 7470, 7640, 7800, 7970, 8140, 8320, 8500, 8680,
    8870, 9060, 9260, 9460, 9660, 9870,
    10100, 10300, 10500, 10800, 11000, 11200, 11500, 11700, 12000, 12200, 12500, 12800, 13000, 13300,
    13600, 13900, 14200, 14500, 14800, 15100, 15500, 15800, 16100, 16500, 16900, 17200, 17600, 18000,
    18400, 18800, 19200, 19600, 20000]
XTA_LOW = 19.68626640460736


def clamp(v, lo, hi):
    return lo if v < lo else hi if v > hi else v


def dr_walk_points(start, r, below):
    g = float(start)
    while g < below:
        yield g
        g *= r


def dr_snap(family, value):
    """The DriveRack frequency snap: start point by range, the walk while
    g < v r, nearest with the lower point on a tie, and first the on-grid
    rule: v stays when within 1e-9 v of a point of its own range's walk, of
    the lower range's walk below r x their threshold, or of the higher
    range's walk above its threshold / r."""
    lo, hi, r = DR_RANGE[family]
    starts = DR_STARTS[family]
    v = clamp(value, lo, hi)
    own = max(k for k, (above, _) in enumerate(starts) if k == 0 or v > above)
    near = lambda g: abs(g - v) <= 1e-9 * v
    if any(near(g) for g in dr_walk_points(starts[own][1], r, v * r)):
        return v
    if own > 0 and any(near(g) and g < r * starts[own][0] for g in dr_walk_points(starts[own - 1][1], r, v * r)):
        return v
    if own + 1 < len(starts) and any(near(g) and g > starts[own + 1][0] / r
                                     for g in dr_walk_points(starts[own + 1][1], r, v * r)):
        return v
    kept, distance = v, 1000.0
    for g in dr_walk_points(starts[own][1], r, v * r):
        if abs(g - v) < distance:
            kept, distance = g, abs(g - v)
    return clamp(kept, lo, hi)


def nearest(table, v):
    best, distance = table[0], 100000.0
    for entry in table:
        if abs(entry - v) < distance:
            best, distance = entry, abs(entry - v)
    return best


def dcx_snap(value):
    return float(nearest(DCX_FREQS, clamp(value, 20.0, 20000.0)))


def xta_snap(value):
    b = clamp(value, XTA_LOW, 22000.0)
    r = 2.0 ** (1.0 / 36.0)
    d = r if b >= 1000 else 1 / r
    g, kept, distance = 1000.0, 1000.0, 1000.0
    while 19 < g < 22000:
        if abs(g - b) < distance:
            kept, distance = g, abs(g - b)
        g *= d
    return clamp(kept, XTA_LOW, 22000.0)


SNAP_FAMILIES = {  # name: (snap, lowest and highest input)
    "dr_0": (lambda v: dr_snap("dr_0", v), 20.0, 20000.0),
    "dr_5": (lambda v: dr_snap("dr_5", v), 19.7, 20159.0),
    "dcx": (dcx_snap, 20.0, 20000.0),
    "xta": (xta_snap, XTA_LOW, 22000.0),
}


def write_snaps(folder):
    """snap_<family>.txt: input and result as hex floats, 100 000 log-spaced
    inputs over the family's range (widened by a tenth each way), then each
    result snapped again."""
    for name, (snap, lo, hi) in SNAP_FAMILIES.items():
        inputs = list(np.geomspace(lo * 0.9, hi * 1.1, 100000))
        results = [snap(float(v)) for v in inputs]
        again = [snap(v) for v in results]
        with open(os.path.join(folder, f"snap_{name}.txt"), "w") as out:
            for v, w in zip(inputs + results, results + again):
                out.write(f"{float(v).hex()} {float(w).hex()}\n")


def scipy_butter(order, fc, kind, fs, f):
    # Second-order sections: the polynomial form loses its accuracy at high
    # orders and low cut-offs.
    sos = signal.butter(order, fc, btype=kind, fs=fs, output="sos")
    return signal.sosfreqz(sos, worN=f, fs=fs)[1]


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    # The default grid, 1 Hz to 50 kHz, log, widened to 1000 points.
    f = np.geomspace(1, 50000, 1000)
    written = 0
    for name, h in cases(f).items():
        if isinstance(h, tuple):
            h = h[1]
        write_curve(os.path.join(folder, name + ".csv"), name, f, h)
        written += 1
    # The sweep: sweep.txt names the cases in order (the grid first),
    # sweep.bin holds their H, 1000 little-endian complex doubles each.
    with open(os.path.join(folder, "sweep.txt"), "w") as manifest, \
            open(os.path.join(folder, "sweep.bin"), "wb") as curves:
        manifest.write("grid " + " ".join(repr(float(v)) for v in f) + "\n")
        for line, h in sweep_cases(f):
            manifest.write(line + "\n")
            np.asarray(h, dtype="<c16").tofile(curves)
            written += 1
    write_snaps(folder)
    print(f"wrote {written} cases and the snap walks to {folder}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
