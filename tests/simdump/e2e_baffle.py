"""A new user's closed box, free and on a baffle, through quenor-simdump.

usage: e2e_baffle.py <quenor-simdump> <e2e_baffle.kav>

The project holds "free", whose reference curve names a file that does not
exist (C:\\Meas\\gone.frd), and "baffle": the same box centred on a 0.3 m
square baffle with diffraction added, and a flat +3 dB transfer function
named ..\\meas\\plus3db.frd (tabs, CR LF). Checks: exit code 0; stderr names
the missing file; splMag of "baffle" less "free" is 3.00 +- 0.1 dB at the
lowest grid point (20 Hz) and averages 9.0 +- 1.5 dB over 3..10 kHz (the
baffle step's +6 dB and the transfer function's +3 dB).
"""
import csv
import os
import subprocess
import sys
import tempfile


def read(path):
    with open(path, newline="") as f:
        return [{k: float(v) for k, v in r.items()} for r in csv.DictReader(f)]


def main(simdump, project):
    checks = []

    def check(ok, what):
        checks.append(ok)
        print(("ok   " if ok else "FAIL ") + what)

    with tempfile.TemporaryDirectory() as out:
        run = subprocess.run([simdump, project, "--out", out], capture_output=True, text=True)
        print(run.stderr, end="")
        check(run.returncode == 0, f"exit code 0 (got {run.returncode})")
        check("C:\\Meas\\gone.frd" in run.stderr, "stderr names C:\\Meas\\gone.frd")
        if run.returncode != 0:
            print(f"{sum(checks)} passed, {len(checks) - sum(checks)} failed")
            return 1
        free = read(os.path.join(out, "1-free.csv"))
        baffle = read(os.path.join(out, "2-baffle.csv"))
    check(len(free) == len(baffle) == 1000, "1000 grid points each")
    step = [b["splMag"] - a["splMag"] for a, b in zip(free, baffle)]
    check(abs(free[0]["f"] - 20) < 1e-9, f"lowest grid point 20 Hz (got {free[0]['f']})")
    check(abs(step[0] - 3.0) <= 0.1, f"difference at 20 Hz 3.00 +- 0.1 dB (got {step[0]:.3f})")
    band = [s for s, r in zip(step, free) if 3000 <= r["f"] <= 10000]
    mean = sum(band) / len(band)
    check(abs(mean - 9.0) <= 1.5, f"mean difference over 3..10 kHz 9.0 +- 1.5 dB (got {mean:.3f})")
    print(f"{sum(checks)} passed, {len(checks) - sum(checks)} failed")
    return 0 if all(checks) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
