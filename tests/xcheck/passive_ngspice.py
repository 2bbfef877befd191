#!/usr/bin/env python3
"""The passive LP/HP ladders of the wizard against ngspice.

usage: passive_ngspice.py <quenor-simdump> <ladders.kav> <work folder>

ladders.kav (`quenor_xcheck_dump passive_ladder_fixture`, written by the
set-up test) holds one design per ladder: LP 1-4 at 5 kHz, HP 1-4 at
500 Hz, HP 2 + LP 2, each between a 1 V generator and an 8 ohm load. For
each design this script writes an ngspice deck from the saved value of
every part, in the ladder's topology (parts at odd positions in series in
ladder order, parts at even positions from the node reached to ground;
an inductor with its ri of 0 as 1e-6 ohm in series, as the program takes it),
runs `.ac dec 333 20 20000` and compares H = V(load)/V(generator) with the
tf columns of `quenor-simdump`: |H - H_ng| <= 1e-6 |H_ng| + 1e-12. Then
every LP n and HP n lies within 0.006 dB of the Butterworth magnitude
1/(1 + (f/fc)^(+-2n)), and the LP 2 anchors hold in ngspice at exactly 5 kHz
and 20 kHz (.ac lin).
"""
import csv
import math
import os
import re
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ngspice_runner import run_deck  # noqa: E402

END = " <##++--ENDOFSTRING--++##> "


def designs(path):
    """(nickname, [(gname, value)] in file order) per design."""
    text = open(path).read()
    out = []
    for block in re.split(r"^GenFilter\n", text, flags=re.M)[1:]:
        nick = re.search(r"^ nickName=\n(.*)\n", block, flags=re.M).group(1)
        parts = []
        for m in re.finditer(r"^ gname=\n(.*)\n" + re.escape(END) + r"\n(?:.*\n)*?\s+val=(\S+)\n", block,
                             flags=re.M):
            if m.group(1):
                parts.append((m.group(1), float(m.group(2))))
        out.append((nick, parts))
    return out


def deck(parts, analysis):
    """The ladder between a 1 V source and 8 ohm, from its named parts."""
    positions = {}
    for name, value in parts:
        positions.setdefault(int(name[1:]), []).append((name, value))
    lines = ["* passive ladder", "Vgen in 0 DC 0 AC 1"]
    node, fresh = "in", 0
    for k in sorted(positions):
        for name, value in positions[k]:
            kind = name[0]
            end = 0
            if k % 2:  # series
                fresh += 1
                end = f"n{fresh}"
            # An inductor's ri of 0 is 1e-6 ohm in series in the program.
            if kind == "L":
                lines.append(f"L{name} {node} r{name} {value!r}")
                lines.append(f"R{name} r{name} {end} 1e-6")
            else:
                lines.append(f"C{name} {node} {end} {value!r}")
            if k % 2:
                node = end
    lines += [f"Rload {node} 0 8", ".control", "set wr_singlescale", "set wr_vecnames", "set numdgt=15",
              analysis, f"let h = v({node})/v(in)", "wrdata $outfile real(h) imag(h)", ".endc", ".end"]
    return "\n".join(lines) + "\n"


def ngspice(parts, analysis, work, name):
    path = os.path.join(work, name + ".cir")
    with open(path, "w") as f:
        f.write(deck(parts, analysis))
    t = run_deck(path, ["re", "im"])
    return t["frequency"], t["re"] + 1j * t["im"]


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    simdump, fixture, work = sys.argv[1:]
    os.makedirs(work, exist_ok=True)
    out = os.path.join(work, "out")
    run = subprocess.run([simdump, fixture, "--out", out], capture_output=True, text=True)
    if run.returncode != 0 or run.stderr:
        print(f"FAIL: quenor-simdump exit {run.returncode}: {run.stderr}")
        return 1
    failed = 0
    for k, (nick, parts) in enumerate(designs(fixture), start=1):
        rows = list(csv.DictReader(open(os.path.join(out, f"{k}-{nick.replace(' ', '_').replace('+', '_')}.csv"))))
        f = np.array([float(r["f"]) for r in rows])
        h = np.array([10 ** (float(r["tfMag"]) / 20) * np.exp(1j * math.radians(float(r["tfPhase"]))) for r in rows])
        fn, hn = ngspice(parts, "ac dec 333 20 20000", work, f"design{k}")
        ok = len(fn) == len(f) and np.allclose(fn, f, rtol=1e-9, atol=0)
        worst = np.max(np.abs(h - hn) / (1e-6 * np.abs(hn) + 1e-12)) if ok else math.inf
        line = f"{nick}: {len(parts)} parts, worst |H - H_ng| / (1e-6 |H_ng| + 1e-12) = {worst:.3g}"
        if nick != "BP 2+2":
            n = int(nick.split()[1])
            fc, sign = (5000, 1) if nick.startswith("LP") else (500, -1)
            bw = 10 * np.log10(1 / (1 + (f / fc) ** (sign * 2 * n)))
            dev = np.max(np.abs(20 * np.log10(np.abs(h)) - bw))
            line += f"; Butterworth closed form within {dev:.4f} dB"
            ok = ok and dev <= 0.006
        ok = ok and worst <= 1
        print(line, "OK" if ok else "FAIL")
        failed += not ok
        if nick == "LP 2":
            for fa, db, deg in ((5000, -3.00899, -89.988), (20000, -24.0967, -159.334)):
                _, ha = ngspice(parts, f"ac lin 1 {fa} {fa}", work, f"anchor{fa}")
                got_db, got_deg = 20 * math.log10(abs(ha[0])), math.degrees(np.angle(ha[0]))
                good = abs(got_db - db) <= 0.001 and abs(got_deg - deg) <= 0.01
                print(f"LP 2 at {fa} Hz: {got_db:.5f} dB at {got_deg:.3f} deg, expected {db} at {deg}:",
                      "OK" if good else "FAIL")
                failed += not good
            at20k = rows[-1]
            good = float(at20k["f"]) == 20000 and abs(float(at20k["tfMag"]) + 24.0967) <= 0.001
            print(f"LP 2 simdump at 20 kHz: {float(at20k['tfMag']):.5f} dB", "OK" if good else "FAIL")
            failed += not good
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
