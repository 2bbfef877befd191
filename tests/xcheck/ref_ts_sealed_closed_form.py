"""The sealed 17 cm woofer against the Thiele/Small closed-box closed form.

usage: ref_ts_sealed_closed_form.py <quenor-simdump> <sealed_woofer17.kav>

The expected values come from the fixture itself: the unit's Re, Bl, Mmd,
Rms, Cms and Sd from its driver file, the box volume from the project file.
The network adds the front radiation load's mass Sd^2 * 1.45/(2 pi a), that
is 2.2777 a^3, to Mmd (the rear box has no box load), so with
  Mms' = Mmd + 2.2777 a^3, fs' and Qts' from Mms', Cms, Rms, Re, Bl,
  alpha = 142000 Sd^2 Cms / Vb, fc = fs' sqrt(1 + alpha), Qtc = Qts' sqrt(1 + alpha)
the SPL at 1 m for 2.83 V follows
  L0 + 20 log10 |s^2 / (s^2 + s/Qtc + 1)|, s = j f/fc,
  L0 = 20 log10(rho Sd Bl 2.83 / (4 pi Re Mms') / 20e-6)
within 0.05 dB over 10..400 Hz (the box's Qb = Ql = 1000 and the
radiation resistance account for the rest), and the largest |Zt| lies at the
grid point nearest fc.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ts_reference import RHO, Tally, dump_first_table, key_values  # noqa: E402


def unit_file(kav):
    """The driver file the project names (relative to the project)."""
    with open(kav, encoding="latin-1") as f:
        lines = f.read().splitlines()
    for k, line in enumerate(lines):
        if line.strip() == "driver unit=":
            name = lines[k + 1].replace("\\", "/")
            return os.path.join(os.path.dirname(kav), name)
    raise RuntimeError(f"{kav} names no driver unit")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    simdump, kav = sys.argv[1], os.path.abspath(sys.argv[2])
    u = key_values(unit_file(kav))
    box = key_values(kav)
    re_, bl, mmd, rms, cms, sd = (u[k] for k in ("Re", "Bl", "Mmd", "Rms", "Cms", "Sd"))
    vb = box["V"]
    a = math.sqrt(sd / math.pi)
    mms = mmd + sd * sd * 1.45 / (2 * math.pi * a)
    ws = 1 / math.sqrt(mms * cms)
    qts = 1 / (rms / (ws * mms) + bl * bl / (ws * mms * re_))
    alpha = 142000 * sd * sd * cms / vb
    fc = ws / (2 * math.pi) * math.sqrt(1 + alpha)
    qtc = qts * math.sqrt(1 + alpha)
    l0 = 20 * math.log10(RHO * sd * bl * 2.83 / (4 * math.pi * re_ * mms) / 20e-6)

    t = Tally()
    t.near("front air mass / a^3", (mms - mmd) / a ** 3, 2.2777, 1e-4)
    t.near("alpha", alpha, 2.258, 0.002)
    t.near("fc", fc, 71.58, 0.05, " Hz")
    t.near("Qtc", qtc, 0.699, 0.002)
    t.near("L0", l0, 85.29, 0.01, " dB")
    table = dump_first_table(simdump, kav, t)
    if table is None:
        return t.finish()
    _, c, rows = table
    f, z, spl = c["f"], c["zMag"], c["splMag"]
    worst, at = 0.0, 0.0
    for i in range(rows):
        if f[i] > 400:
            continue
        s = 1j * f[i] / fc
        want = l0 + 20 * math.log10(abs(s * s / (s * s + s / qtc + 1)))
        if abs(spl[i] - want) > worst:
            worst, at = abs(spl[i] - want), f[i]
    t.check(worst <= 0.05, f"SPL against the closed form over 10..400 Hz: worst {worst:.4f} dB "
                           f"at {at:.2f} Hz (limit 0.05 dB)")
    peak = max(range(rows), key=lambda i: z[i])
    nearest = min(range(rows), key=lambda i: abs(math.log(f[i] / fc)))
    t.check(peak == nearest, f"|Zt| peak at {f[peak]:.3f} Hz, grid point nearest fc "
                             f"{f[nearest]:.3f} Hz")
    return t.finish()


if __name__ == "__main__":
    sys.exit(main())
