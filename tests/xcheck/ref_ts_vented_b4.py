"""The vented cross-check fixture against the fourth-order Butterworth (B4)
alignment of Thiele/Small.

usage: ref_ts_vented_b4.py <quenor-simdump> <ts_vented_b4.kav>

From the fixture's own values (unit file ts_b4.unt beside it, box volume,
port length and shown Fb from the project file): with the front air mass
the network adds, Mms' = Mmd + Sd^2 1.45/(2 pi a) = 30 g, the unit has
fs' = 40 Hz and Qts' = 0.383, Vb = Vas'/1.414 with Vas' = 142000 Sd^2 Cms,
and the port is tuned to 40 sqrt(140000/142000) Hz (the box compliance
uses 142000). The total SPL at 1 m for 2.83 V then follows
  L0 + 20 log10 |B4(j f/40)|, B4(s) = s^4/(s^4 + 2.6131 s^3 + 3.4142 s^2 + 2.6131 s + 1),
  L0 = 20 log10(rho Sd Bl 2.83 / (4 pi Re Mms') / 20e-6)
within 0.3 dB over 10..300 Hz, and falls 3 dB below L0 at 40.5 +- 0.4 Hz
(log-interpolated).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ts_reference import RHO, Tally, dump_first_table, key_values, log_crossing  # noqa: E402


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    simdump, kav = sys.argv[1], os.path.abspath(sys.argv[2])
    u = key_values(os.path.join(os.path.dirname(kav), "ts_b4.unt"))
    project = key_values(kav)
    re_, bl, mmd, rms, cms, sd = (u[k] for k in ("Re", "Bl", "Mmd", "Rms", "Cms", "Sd"))
    a = math.sqrt(sd / math.pi)
    mms = mmd + sd * sd * 1.45 / (2 * math.pi * a)
    ws = 1 / math.sqrt(mms * cms)
    qes, qms = ws * mms * re_ / (bl * bl), ws * mms / rms
    vas = 142000 * sd * sd * cms
    l0 = 20 * math.log10(RHO * sd * bl * 2.83 / (4 * math.pi * re_ * mms) / 20e-6)

    t = Tally()
    t.near("Mms'", mms * 1000, 30.0, 0.001, " g")
    t.near("fs'", ws / (2 * math.pi), 40.0, 0.001, " Hz")
    t.near("Qts'", qes * qms / (qes + qms), 0.383, 0.001)
    t.near("Qms'", qms, 50.0, 0.01)
    t.near("Vb", project["V"] * 1000, vas / 1.414 * 1000, 0.005, " l")
    t.near("port Fb shown", project["Fb"], 40 * math.sqrt(140000 / 142000), 1e-4, " Hz")
    t.near("port length", project["length"] * 1000, 269.32, 0.01, " mm")
    t.near("L0", l0, 84.073, 0.001, " dB")
    table = dump_first_table(simdump, kav, t)
    if table is None:
        return t.finish()
    _, c, rows = table
    f, spl = c["f"], c["splMag"]
    worst, at = 0.0, 0.0
    for i in range(rows):
        if f[i] > 300:
            continue
        s = 1j * f[i] / 40
        b4 = s ** 4 / (s ** 4 + 2.6131 * s ** 3 + 3.4142 * s ** 2 + 2.6131 * s + 1)
        want = l0 + 20 * math.log10(abs(b4))
        if abs(spl[i] - want) > worst:
            worst, at = abs(spl[i] - want), f[i]
    t.check(worst <= 0.3, f"SPL against B4 over 10..300 Hz: worst {worst:.4f} dB at {at:.2f} Hz "
                          f"(limit 0.3 dB)")
    t.near("-3 dB point", log_crossing(f, spl, l0 - 3), 40.5, 0.4, " Hz")
    return t.finish()


if __name__ == "__main__":
    sys.exit(main())
