"""A two-way active crossover of two DCX2496 channels end to end, as a new
user runs it.

usage: dcx_2way_e2e.py <quenor-simdump>

Runs quenor-simdump on tests/xcheck/dcx_2way.kav (drawn by `quenor_xcheck_dump
dcx_2way_fixture`): a 1 V generator feeds an LP and an HP "L-R 24" at
1980 Hz, a summer adds them into 8 ohm, probes on both channel outputs,
linear grid 20-20000 Hz with 1000 points. The two halves of a
Linkwitz-Riley pair sum flat: every tfMag within +-0.005 dB (the
single-precision device coefficients leave -0.0026 dB at 1980 Hz); at
1980 Hz the sum is 180 degrees away from the input and both probes read
0.49985 V (-6.0232 dB). simdump exits with 0 and says nothing on stderr.
"""
import glob
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ts_reference import read_table, run_simdump  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "dcx_2way.kav")


def main(simdump):
    checks = []
    with tempfile.TemporaryDirectory() as out_dir:
        result = run_simdump(simdump, FIXTURE, out_dir)
        checks.append(("exit code 0", result.returncode == 0, result.returncode))
        checks.append(("no warnings", result.stderr == "", result.stderr.strip()))
        paths = glob.glob(os.path.join(out_dir, "1-*.csv"))
        if len(paths) != 1:
            print(f"expected one table 1-*.csv, found {paths}")
            print("0 passed, 1 failed")
            return 1
        header, columns, rows = read_table(paths[0])
    checks.append(("1000 rows", rows == 1000, rows))
    worst = max(columns["tfMag"], key=abs)
    checks.append(("every tfMag within 0.005 dB", abs(worst) <= 0.005, f"worst {worst:.6f} dB"))
    at = columns["f"].index(1980.0) if 1980.0 in columns["f"] else None
    checks.append(("a row at 1980 Hz", at is not None, at))
    if at is not None:
        phase = columns["tfPhase"][at]
        checks.append(("|tfPhase| 180.00 +- 0.01 at 1980 Hz", abs(abs(phase) - 180) <= 0.01,
                       f"{phase:.5f} deg"))
        for probe in ("probe0", "probe1"):
            v = columns[probe][at]
            checks.append((f"{probe} 0.49985 V at 1980 Hz", abs(v - 0.49985) <= 5e-6, f"{v:.6f} V"))
    failed = 0
    for name, ok, detail in checks:
        print(f"{'ok  ' if ok else 'FAIL'} {name}: {detail}")
        failed += not ok
    print(f"{len(checks) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
