"""A new user's first loudspeaker run: the sealed 17 cm woofer through the
dump program, as built.

usage: ref_ts_sealed_e2e.py <quenor-simdump> <sealed_woofer17.kav>

Runs "quenor-simdump <kav> --curves --out out" in a fresh directory and
checks: exit code 0 and nothing on stderr (the driver file is found through
the project's relative path); 400 rows in out/1-*.csv; the impedance peak
at the grid point 71.97 Hz with 92.03 +- 0.05 ohm; the SPL crossing 3 dB
below its value at 401.8 Hz at 72.37 +- 0.05 Hz (log-interpolated); a
Woofer:cExCurveMag column in out/1-*.curves.csv.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ts_reference import Tally, first_design, log_crossing, read_table, run_simdump  # noqa: E402


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    simdump, kav = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    t = Tally()
    with tempfile.TemporaryDirectory() as work:
        os.chdir(work)
        # The project named by a relative path, as typed from another directory.
        result = run_simdump(simdump, os.path.relpath(kav, work), "out", curves=True)
        t.check(result.returncode == 0, f"exit code {result.returncode}")
        t.check(result.stderr == "", f"stderr empty: {result.stderr!r}")
        if result.returncode != 0:
            return t.finish()
        table, curves = first_design("out")
        _, c, rows = read_table(table)
        t.check(rows == 400, f"{os.path.basename(table)}: {rows} rows, expected 400")
        f, z, spl = c["f"], c["zMag"], c["splMag"]
        peak = max(range(rows), key=lambda i: z[i])
        t.near("impedance peak frequency", f[peak], 71.97, 0.005, " Hz")
        t.near("impedance peak", z[peak], 92.03, 0.05, " ohm")
        top = min(range(rows), key=lambda i: abs(f[i] - 401.8))
        t.near("reference grid point", f[top], 401.8, 0.05, " Hz")
        t.near("-3 dB point", log_crossing(f, spl, spl[top] - 3), 72.37, 0.05, " Hz")
        header = read_table(curves)[0] if curves else []
        t.check("Woofer:cExCurveMag" in header,
                f"{os.path.basename(curves or 'no curves file')} lists Woofer:cExCurveMag")
        os.chdir("/")
    return t.finish()


if __name__ == "__main__":
    sys.exit(main())
