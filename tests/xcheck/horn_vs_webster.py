"""Horn networks solved by the program against Webster's equation.

usage: horn_vs_webster.py <quenor-simdump> exp|reverse

exp: horn_exp.kav (S_T 5e-4 m^2, flare 2/m, 1.5 m, lossless, Co 340) driven
at the throat by 1 V, its mouth loaded by a radiation element. The reference
is the analytic transfer matrix of the exponential horn (test_horn_model.py)
into the mouth's lumped radiation load, written out here from its formula:
the mass 8 rho/(3 pi^2 a) (+1e-6 ohm) in parallel with rho c/(pi a^2) in
series with 0.1404 rho c/a^2 || 5.94 a^3/(rho c^2). Checked at every point:
zMag = |1/(1e-9 + 1/Z_in)| and splMag = 20 log10(0.59 f |U_M|/20e-6) to 1e-6
relative, the curves "Horn 1:zThR"/"Horn 1:zThI" = Z_in/(rho c/S_T) to 1e-9;
and Z_in/(rho c/S_T) at exactly 1000 Hz is 0.94730 + 0.13353j.

reverse: horn_reverse.kav, an expanding horn driven at its mouth with a
resistor at its throat, and its narrowing twin driven at its throat with the
resistor at its mouth: the two total impedances agree to 1e-9.
"""
import glob
import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from simdump_vs_ngspice import read_designs, read_table, run_simdump_checked  # noqa: E402
import test_horn_model as tally  # noqa: E402
from test_horn_model import check, hypex, matrix  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
RHO, C = 1.18, 340.0


def mouth_load(area, f):
    a = math.sqrt(area / math.pi)
    s = 2j * math.pi * f
    m1 = 8 * RHO / (3 * math.pi ** 2 * a)
    r1 = 0.1404 * RHO * C / a ** 2
    r2 = RHO * C / (math.pi * a ** 2)
    c1 = 5.94 * a ** 3 / (RHO * C ** 2)
    return 1 / (1 / (r2 + 1 / (1 / r1 + s * c1)) + 1 / (s * m1 + 1e-6))


def close(a, b, tol):
    return abs(a - b) <= tol * abs(b)


def check_exp(simdump):
    s_t, m, length = 5e-4, 2.0, 1.5
    s_m = s_t * math.exp(2 * m * length)
    profile = hypex(s_t, m, 1.0)
    with tempfile.TemporaryDirectory() as out:
        run_simdump_checked(simdump, os.path.join(HERE, "horn_exp.kav"), out, curves=True)
        curves = glob.glob(os.path.join(out, "*.curves.csv"))[0]
        curve_header, curve_rows = read_table(curves)
        header, rows = read_table(curves.replace(".curves.csv", ".csv"))
    col = {n: k for k, n in enumerate(header)}
    ccol = {n: k for k, n in enumerate(curve_header)}
    for name in ("Horn 1:zThR", "Horn 1:zThI"):
        check(name in ccol, f"curve {name} in {curve_header}")
    if tally.failed:
        return
    for row, crow in zip(rows, curve_rows):
        f = row[col["f"]]
        mat = matrix(profile, length, f)
        z_l = mouth_load(s_m, f)
        z_in = -(mat[0, 1] - z_l * mat[1, 1]) / (mat[0, 0] - z_l * mat[1, 0])
        u_m = mat[1, 0] + mat[1, 1] / z_in  # p_T = 1 V
        check(close(row[col["zMag"]], abs(1 / (1e-9 + 1 / z_in)), 1e-6), f"zMag at {f} Hz")
        spl = 20 * math.log10(0.59 * f * abs(u_m) / 20e-6)
        check(close(10 ** (row[col["splMag"]] / 20), 10 ** (spl / 20), 1e-6), f"splMag at {f} Hz")
        z_norm = complex(crow[ccol["Horn 1:zThR"]], crow[ccol["Horn 1:zThI"]])
        check(close(z_norm, z_in / (RHO * C / s_t), 1e-9), f"throat impedance at {f} Hz")
    mat = matrix(profile, length, 1000.0)
    z_l = mouth_load(s_m, 1000.0)
    z_in = -(mat[0, 1] - z_l * mat[1, 1]) / (mat[0, 0] - z_l * mat[1, 0])
    z = z_in / (RHO * C / s_t)
    check(abs(z - (0.94730 + 0.13353j)) < 1e-5, f"throat impedance at 1000 Hz {z}")


def check_reverse(simdump):
    with tempfile.TemporaryDirectory() as out:
        designs = read_designs(simdump, os.path.join(HERE, "horn_reverse.kav"), out)
    check(len(designs) == 2, f"two designs, found {len(designs)}")
    if tally.failed:
        return
    (_, h1, r1), (_, h2, r2) = designs
    for a, b in zip(r1, r2):
        z1 = a[h1.index("zMag")]
        z2 = b[h2.index("zMag")]
        check(close(z2, z1, 1e-9), f"zMag at {a[0]} Hz: {z1} and {z2}")


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[2] not in ("exp", "reverse"):
        print(__doc__)
        sys.exit(2)
    (check_exp if sys.argv[2] == "exp" else check_reverse)(sys.argv[1])
    print(f"{tally.passed} passed, {tally.failed} failed")
    sys.exit(0 if tally.failed == 0 else 1)
