"""The group design wizard against textbook alignments, from the values it
wrote (quenor_xcheck_dump wizard_ref):

- Sallen-Key low and high pass (unity gain) as written into R1, R2, C1, C2:
  the circuit run in ngspice is -3.01 dB at fc 1 kHz, and its f0 and Q from
  the textbook formulas are the targets.
- Single-tuned fourth-order bandpass (sealed rear chamber, vented front
  chamber, port radiating), lossless, built from the written rear and front
  volumes and the port's own tuning, in s/ws: the level at the port tuning
  (the centre) is the chosen sensitivity g and the passband ripple is the
  chosen one (0.00, 0.35, 1.25 dB), each within 0.02 dB. A row whose Qbp is
  a stored table value rather than 10^(g/40)/(2S) is named, not checked.
"""
import math
import os
import subprocess
import sys
import tempfile

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ngspice_runner import run_deck  # noqa: E402

RIPPLE_S = [0.7, 0.6, 0.5]
RIPPLE_DB = [0.0, 0.35, 1.25]

DECK = """* unity-gain Sallen-Key {kind}
Vgen in 0 DC 0 AC 1
{parts}
E1 out 0 p 0 1
.control
set wr_singlescale
set wr_vecnames
set numdgt=15
ac lin 1 1000 1000
let h = v(out)/v(in)
wrdata $outfile real(h) imag(h)
.endc
.end
"""

# Low pass: resistors in the signal path, C1 the feedback capacitor. High
# pass: capacitors in the path, R1 the feedback resistor, R2 to ground.
PARTS = {
    "LP": "R1 in a {R1}\nR2 a p {R2}\nC1 a out {C1}\nC2 p 0 {C2}",
    "HP": "C1 in a {C1}\nC2 a p {C2}\nR1 a out {R1}\nR2 p 0 {R2}",
}


def sallen_key(kind, fc, q, r1, r2, c1, c2, check):
    parts = PARTS[kind].format(R1=r1, R2=r2, C1=c1, C2=c2)
    deck = DECK.format(kind=kind, parts=parts)
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "sk.cir")
        with open(path, "w") as f:
            f.write(deck)
        t = run_deck(path, ["re", "im"])
    db = 20 * math.log10(abs(t["re"][0] + 1j * t["im"][0]))
    f0 = 1 / (2 * math.pi * math.sqrt(r1 * r2 * c1 * c2))
    if kind == "LP":
        q0 = math.sqrt(r1 * r2 * c1 * c2) / (c2 * (r1 + r2))
    else:
        q0 = math.sqrt(r1 * r2 * c1 * c2) / (r1 * (c1 + c2))
    check(f"{kind} ngspice |H(1 kHz)| {db:.3f} dB", abs(db - 20 * math.log10(math.sqrt(0.5))) < 0.05)
    check(f"{kind} textbook f0 {f0:.4f} Hz, Q {q0:.5f}", abs(f0 - fc) < 1e-6 * fc and abs(q0 - q) < 1e-6)


def bandpass(ripple, gain, qts, fs, vas, vrear, vfront, fb, check, stored):
    # Normalised to the driver: Mas = Cas = 1, Ras = 1/Qts; chamber
    # compliances Vr/Vas and Vf/Vas; the port mass from its tuning.
    cr, cf, wb = vrear / vas, vfront / vas, fb / fs
    mp = 1 / (wb * wb * cf)
    qbp = qts * math.sqrt(1 + 1 / cr)
    formula = 10 ** (gain / 40) / (2 * RIPPLE_S[ripple])
    if abs(qbp - formula) > 1e-4:
        stored.append((ripple, gain, qts, qbp, formula))
        return
    # p_port / p_reference = s^2 / ((s^2 + s/Qts + 1 + 1/cr)(1 + s^2 mp cf) + s^2 mp)
    den = np.polyadd(np.polymul([1, 1 / qts, 1 + 1 / cr], [mp * cf, 0, 1]), [mp, 0, 0])
    w = np.logspace(-2, 2, 200001)
    _, h = signal.freqs([1, 0, 0], den, w)
    _, hc = signal.freqs([1, 0, 0], den, [wb])
    centre = 20 * math.log10(abs(hc[0]))
    ripple_db = 20 * math.log10(np.max(np.abs(h))) - centre
    name = f"bandpass ripple {RIPPLE_DB[ripple]} g {gain:+d} Qts {qts}"
    check(f"{name}: centre {centre:.3f} dB, ripple {ripple_db:.3f} dB",
          abs(centre - gain) <= 0.02 and abs(ripple_db - RIPPLE_DB[ripple]) <= 0.02)


def main():
    dump = sys.argv[1]
    out = subprocess.run([dump, "wizard_ref"], capture_output=True, text=True, check=True).stdout
    passed = failed = 0

    def check(text, ok):
        nonlocal passed, failed
        print(("ok    " if ok else "FAIL  ") + text)
        passed, failed = passed + ok, failed + (not ok)

    stored = []
    kinds = set()
    for line in out.splitlines():
        f = line.split(",")
        if f[0] == "sk":
            kinds.add(f[1])
            sallen_key(f[1], *map(float, f[2:]), check)
        elif f[0] == "bp1":
            bandpass(int(f[1]), int(f[2]), *map(float, f[3:]), check, stored)
    check("both Sallen-Key kinds written", kinds == {"LP", "HP"})
    for s in stored:
        print(f"stored Qbp (ripple item {s[0]}, g {s[1]}, Qts {s[2]}): {s[3]:.4f} against {s[4]:.4f}")
    # Of the table's two stored values, the one at ripple 0.0 dB, g +3 dB is
    # among these rows (at both Qts); the other lies outside -3..+3 dB.
    check(f"{len(stored)} rows with a stored Qbp", sorted((s[0], s[1]) for s in stored) == [(0, 3), (0, 3)])
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
