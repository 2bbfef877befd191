"""The first use of quenor-simdump, as a new user would try it.

usage: end_to_end.py <quenor-simdump> <lc_butterworth.kav>

Dumps the low-pass fixture into a fresh directory: one file of 1000 data
rows whose 1000 Hz row shows the textbook values; then asks for a design
that does not exist.
"""
import csv
import glob
import os
import subprocess
import sys
import tempfile


def main():
    simdump, fixture = sys.argv[1], sys.argv[2]
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out")
        run = subprocess.run([simdump, fixture, "--out", out], capture_output=True, text=True)
        check(run.returncode == 0, f"exit code 0 (got {run.returncode}; stderr {run.stderr!r})")
        files = glob.glob(os.path.join(out, "1-*.csv"))
        check(len(files) == 1, f"one file out/1-*.csv (got {files})")
        if files:
            with open(files[0], newline="") as f:
                table = list(csv.DictReader(f))
            check(len(table) == 1000, f"1000 data rows (got {len(table)})")
            rows = [r for r in table if r["f"] == "1000"]
            check(len(rows) == 1, "one row starting with '1000,'")
            if rows:
                r = {k: float(v) for k, v in rows[0].items()}
                check(abs(r["tfMag"] + 3.0101) < 1e-4, f"tfMag -3.0101 (got {r['tfMag']})")
                check(abs(r["tfPhase"] + 89.998) < 1e-3, f"tfPhase -89.998 (got {r['tfPhase']})")
                check(abs(r["zMag"] - 9.2375) < 1e-4, f"zMag 9.2375 (got {r['zMag']})")
                check(abs(r["splMag"] + 240) < 1e-9, f"splMag -240 (got {r['splMag']})")

        run = subprocess.run([simdump, fixture, "--design", "nosuch", "--out", out],
                             capture_output=True, text=True)
        check(run.returncode == 1, f"--design nosuch exits with 1 (got {run.returncode})")
        check("nosuch" in run.stderr, f"the message names the nickname ({run.stderr!r})")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
