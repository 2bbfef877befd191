#!/usr/bin/env python3
"""The two single-frequency anchors of the transfer-function block's ngspice
twin (gs_lp2_rc.cir), run as `.ac lin` at 1 kHz: the block's output is
2/(j*1.414427157) (3.00899 dB at -90 degrees), and the 1 kHz RC low-pass after
it adds -3.0103 dB and -45 degrees (-0.00131 dB at -135 degrees)."""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXPECTED = {"tfo": (3.00899, -90.000), "out": (-0.00131, -135.000)}


def main():
    deck = open(os.path.join(HERE, "gs_lp2_rc.cir")).read()
    with tempfile.TemporaryDirectory() as work:
        result = os.path.join(work, "anchors.txt")
        control = (".control\nset wr_singlescale\nset wr_vecnames\nset numdgt=15\n"
                   "ac lin 1 1000 1000\n"
                   f"wrdata {result} vdb(tfo) vp(tfo) vdb(out) vp(out)\n.endc\n")
        deck = re.sub(r"\.control.*?\.endc\n", lambda _: control, deck, flags=re.S)
        path = os.path.join(work, "anchors.cir")
        open(path, "w").write(deck)
        # ngspice -b exits 1 for a deck without .print lines; the data file
        # is what counts.
        run = subprocess.run(["ngspice", "-b", path], capture_output=True, text=True, cwd=work)
        if not os.path.exists(result):
            print(run.stdout, run.stderr)
            print("FAIL: ngspice did not run the deck")
            return 1
        lines = [l.split() for l in open(result) if l.strip()]
        values = dict(zip(lines[0], map(float, lines[1])))
    failed = 0
    for node, (db, degrees) in EXPECTED.items():
        got_db = values[f"vdb({node})"]
        got_deg = values[f"vp({node})"] * 180 / 3.141592653589793
        # Half a unit of the last digit given.
        ok = abs(got_db - db) <= 5e-6 and abs(got_deg - degrees) <= 5e-4
        print(f"V({node}): {got_db:.5f} dB at {got_deg:.3f} deg, expected {db} dB at {degrees} deg:",
              "OK" if ok else "FAIL")
        failed += not ok
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
