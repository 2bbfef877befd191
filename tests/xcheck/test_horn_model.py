"""The horn's two-port against the analytic solutions of Webster's equation.

usage: test_horn_model.py <quenor_xcheck_dump>

The reference never uses the program's wave terms: for each profile it takes
two independent pressure solutions of Webster's equation (uniform tube,
exponential, hyperbolic-exponential S_T (cosh mx + T sinh mx)^2, conical),
evaluates p and U = -S p'/(j w rho) at both ends into Phi(x), and forms the
transfer matrix M = Phi(L) Phi(0)^-1, (p_M, U_M) = M (p_T, U_T). The mouth
load Z_L gives Z_in = -(M12 - Z_L M22)/(M11 - Z_L M21). The program's
two-port (quenor_xcheck_dump horn_model) is U_T = (Q p_T + R U_M)/W and
p_M = S p_T - T U_M. The mouth's radiation load (horn_mouth) is compared
with the exact baffled piston 1 - J1(2ka)/ka + j H1(2ka)/ka.
"""
import cmath
import math
import subprocess
import sys

import numpy as np
from scipy.special import j1, struve

RHO, C = 1.18, 340.0
TOL = 1e-9
passed = failed = 0


def check(ok, what):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAILED:", what)


def dump(exe, conical, length, s_t, s_m, m, shape, loss, freqs):
    args = [exe, "horn_model", str(int(conical))] + [repr(float(v)) for v in
                                                      (length, s_t, s_m, m, shape, loss, C)]
    args += [repr(float(f)) for f in freqs]
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout.splitlines()
    rows = []
    for line in out[1:]:
        v = [float(x) for x in line.split(",")]
        rows.append((v[0],) + tuple(complex(v[k], v[k + 1]) for k in range(1, 11, 2)))
    return rows


def program_zin(row, z_load):
    """Throat impedance of the program's two-port with p_M = Z_L U_M."""
    _, w, q, r, s, t = row
    u_m = s / (z_load + t)  # per unit p_T
    return w / (q + r * u_m)


def gamma(m, k):
    return np.sqrt(complex(m * m - k * k))


# Each profile: area S(x) and two solutions (p, dp/dx) as functions of x.
def tube(s_t):
    def solutions(k):
        return [lambda x: (cmath.exp(-1j * k * x), -1j * k * cmath.exp(-1j * k * x)),
                lambda x: (cmath.exp(1j * k * x), 1j * k * cmath.exp(1j * k * x))]
    return (lambda x: s_t), solutions


def hypex(s_t, m, shape):
    w = lambda x: math.cosh(m * x) + shape * math.sinh(m * x)
    dw = lambda x: m * (math.sinh(m * x) + shape * math.cosh(m * x))

    def solutions(k):
        g = gamma(m, k)
        out = []
        for sign in (-1, 1):
            def sol(x, sign=sign):
                e = cmath.exp(sign * g * x)
                return e / w(x), (sign * g * e * w(x) - e * dw(x)) / w(x) ** 2
            out.append(sol)
        return out
    return (lambda x: s_t * w(x) ** 2), solutions


def cone(s_t, s_m, length):
    r_t, r_m = math.sqrt(s_t / math.pi), math.sqrt(s_m / math.pi)
    x0 = r_t * length / (r_m - r_t)

    def solutions(k):
        out = []
        for sign in (-1, 1):
            def sol(x, sign=sign):
                y = x + x0
                e = cmath.exp(sign * 1j * k * y)
                return e / y, sign * 1j * k * e / y - e / y ** 2
            out.append(sol)
        return out
    return (lambda x: math.pi * (r_t + x * (r_m - r_t) / length) ** 2), solutions, x0


def matrix(profile, length, f):
    area, solutions = profile[0], profile[1]
    k = 2 * math.pi * f / C
    jwr = 1j * 2 * math.pi * f * RHO

    def phi(x):
        cols = [s(x) for s in solutions(k)]
        return np.array([[p for p, _ in cols], [-area(x) * dp / jwr for _, dp in cols]])
    return phi(length) @ np.linalg.inv(phi(0.0))


def reference_zin(mat, z_load):
    return -(mat[0, 1] - z_load * mat[1, 1]) / (mat[0, 0] - z_load * mat[1, 0])


def close(a, b, tol=TOL):
    return abs(a - b) <= tol * abs(b)


def main(exe):
    # Uniform tube against the transmission line.
    s, length = 0.01, 1.0
    zc = RHO * C / s
    z_l = zc * (0.3 + 0.2j)
    for row in dump(exe, 1, length, s, s, 0, 1, 0, [50, 123, 400]):
        t = math.tan(2 * math.pi * row[0] / C * length)
        ref = zc * (z_l + 1j * zc * t) / (zc + 1j * z_l * t)
        check(close(program_zin(row, z_l), ref), f"tube at {row[0]} Hz")

    # The exponential horn continued without end: its throat impedance.
    s_t, m, length = 1e-3, 2.0, 1.5
    s_m = s_t * math.exp(2 * m * length)
    for row in dump(exe, 0, length, s_t, s_m, m, 1, 0, [200, 500, 2000]):
        k = 2 * math.pi * row[0] / C
        g = gamma(m, k)
        z_out = 1j * 2 * math.pi * row[0] * RHO / (s_m * (g + m))  # outgoing wave at the mouth
        ref = RHO * C / s_t * (math.sqrt(1 - (m / k) ** 2) + 1j * m / k)
        check(close(program_zin(row, z_out), ref), f"infinite exponential at {row[0]} Hz")

    # A cone terminated in its outgoing spherical wave.
    s_t, s_m, length = 1e-3, 0.1, 1.0
    _, _, x0 = cone(s_t, s_m, length)
    for row in dump(exe, 1, length, s_t, s_m, 0, 1, 0, [100, 300, 1000]):
        k = 2 * math.pi * row[0] / C
        xm = x0 + length
        z_out = RHO * C / s_m * 1j * k * xm / (1 + 1j * k * xm)
        ref = RHO * C / s_t * 1j * k * x0 / (1 + 1j * k * x0)
        check(close(program_zin(row, z_out), ref), f"matched cone at {row[0]} Hz")

    # Finite horns of every family against the transfer matrix; reciprocity.
    freqs = list(np.geomspace(50, 3000, 25))
    m, length, s_t = 2.0, 1.0, 1e-3
    cases = []
    for shape in (1.0, 0.5, 0.2, 0.0):
        s_m = s_t * (math.cosh(m * length) + shape * math.sinh(m * length)) ** 2
        cases.append((f"hypex T={shape}", 0, s_m, m, shape, hypex(s_t, m, shape)))
    cases.append(("cone", 1, 0.1, 0, 1, cone(s_t, 0.1, length)))
    for name, conical, s_m, mm, shape, profile in cases:
        z_l = RHO * C / s_m * (0.4 + 0.6j)
        for row in dump(exe, conical, length, s_t, s_m, mm, shape, 0, freqs):
            ref = reference_zin(matrix(profile, length, row[0]), z_l)
            check(close(program_zin(row, z_l), ref), f"{name} at {row[0]:.1f} Hz")
            _, w, q, r, s_, t = row
            check(abs(s_ - r / w) <= 1e-12 * abs(s_), f"{name} reciprocity at {row[0]:.1f} Hz")

    # Narrowing horns equal their expanding twins driven at the mouth.
    for name, conical, mm, shape, big, profile in (
            ("narrowing exponential", 0, -2.0, 1.0, 1e-3 * math.exp(4), hypex(1e-3, 2.0, 1.0)),
            ("narrowing hypex T=0.5", 0, -2.0, 0.5,
             1e-3 * (math.cosh(2.0) + 0.5 * math.sinh(2.0)) ** 2, hypex(1e-3, 2.0, 0.5)),
            ("narrowing cone", 1, 0, 1, 0.1, cone(1e-3, 0.1, 1.0))):
        z_l = RHO * C / 1e-3 * (0.5 + 0.3j)
        for row in dump(exe, conical, 1.0, big, 1e-3, mm, shape, 0, [100, 300, 1000]):
            mat = matrix(profile, 1.0, row[0])
            # The twin's throat carries the load: p_T = -Z_L U_T (flow out),
            # the drive enters at its mouth.
            a, b = mat[0, 0], mat[0, 1]
            c, d = mat[1, 0], mat[1, 1]
            p_t, u_t = 1.0, -1.0 / z_l
            p_m, u_m = a * p_t + b * u_t, c * p_t + d * u_t
            ref = p_m / -u_m  # the drive pushes flow in at the mouth
            check(close(program_zin(row, z_l), ref), f"{name} at {row[0]} Hz")

    # The mouth load against the exact baffled piston, radius 0.1 m.
    a = 0.1
    area = math.pi * a * a
    ka = [0.1, 0.3, 0.5, 1, 2, 3, 4]
    freqs = [k * C / (2 * math.pi * a) for k in ka]
    out = subprocess.run([exe, "horn_mouth", repr(area), repr(C)] + [repr(f) for f in freqs],
                         check=True, capture_output=True, text=True).stdout.splitlines()[1:]
    for k, line in zip(ka, out):
        _, re_, im_ = (float(x) for x in line.split(","))
        z = complex(re_, im_) / (RHO * C / area)
        ref = complex(1 - j1(2 * k) / k, struve(1, 2 * k) / k)
        if k == 0.1:
            check(abs(z.real / ref.real - 1) <= 0.01, f"piston resistance at ka {k}: {z} vs {ref}")
            check(abs(z.imag / ref.imag - 1) <= 0.005, f"piston reactance at ka {k}: {z} vs {ref}")
        check(abs(abs(z) / abs(ref) - 1) <= 0.15, f"piston |Z| at ka {k}: {z} vs {ref}")

    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
