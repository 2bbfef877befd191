"""Cross-checks a simulated loudspeaker design against its ngspice twin.

usage: acoustic_vs_ngspice.py <quenor-simdump> <case>

Runs quenor-simdump --curves on <case>.kav and ngspice on the hand-written
deck <case>.cir (both next to this script), then compares at every grid
point, each within 1e-6 of the reference (1e-12 below a size of 1e-6):
- the frequencies (1e-9 relative);
- the complex total impedance (zMag/zPhase) against the deck's coil-1 sense
  source, v/i;
- the complex pressure at 1 m (splMag/splPhase, dB re 20 uPa) against the
  deck's -0.5j f 1.18 sum(U) / 20e-6;
- the named component curves of the design's .curves.csv against one deck
  column each; a "pressure" curve (dB) is compared as the magnitude
  10^(dB/20), all others as they are.

The deck names its curves on one comment line, separated by " | ":
    * curves: Box 1:pressure | Port 1:aSpCurveMag
and writes the columns real(z) imag(z) real(p) imag(p), then one column per
named curve in that order. The project file holds one design.
"""
import cmath
import glob
import math
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ngspice_runner import run_deck  # noqa: E402
from simdump_vs_ngspice import (FREQUENCY, Check, as_shown, polar, read_table,  # noqa: E402
                                run_simdump_checked)

HERE = os.path.dirname(os.path.abspath(__file__))
CURVES_MARK = "* curves:"


def deck_curves(deck_path):
    """The curve names the deck lists, in column order."""
    with open(deck_path) as f:
        for line in f:
            if line.lower().startswith(CURVES_MARK):
                return [name.strip() for name in line[len(CURVES_MARK):].split("|") if name.strip()]
    return []


def run_with_curves(simdump, fixture, out_dir):
    """Runs simdump with curves; returns (header, rows, curve header, curve rows)."""
    run_simdump_checked(simdump, fixture, out_dir, curves=True)
    curves = glob.glob(os.path.join(out_dir, "*.curves.csv"))
    tables = [p for p in glob.glob(os.path.join(out_dir, "*.csv"))
              if p not in curves and not p.endswith(".time.csv")]
    if len(tables) != 1 or len(curves) != 1:
        raise RuntimeError(f"expected one design, found {sorted(tables + curves)}")
    return read_table(tables[0]) + read_table(curves[0])


def curve_value(name, value):
    """A curve value on the scale the deck writes it."""
    return 10 ** (value / 20) if name.endswith(":pressure") else value


def compare(case, dump, spice, names):
    header, rows, curve_header, curve_rows = dump
    col = {name: k for k, name in enumerate(header)}
    curve_col = {name: k for k, name in enumerate(curve_header)}
    missing = [name for name in names if name not in curve_col]
    if missing:
        print(f"{case}: curves missing from the dump: {missing}; it has {curve_header}")
        return False
    f_ours = [row[col["f"]] for row in rows]
    f_ng = spice["frequency"]
    if len(f_ours) != len(f_ng) or len(curve_rows) != len(f_ours):
        print(f"{case}: {len(f_ours)} grid points, ngspice {len(f_ng)}")
        return False
    worst_f = max(abs(a - b) / b for a, b in zip(f_ours, f_ng))
    print(f"{case} frequencies: {len(f_ours)} points, worst relative difference {worst_f:.2e}")
    good = worst_f <= FREQUENCY

    z, p = Check("total impedance"), Check("pressure at 1 m")
    curves = [Check(name) for name in names]
    for i, row in enumerate(rows):
        f = f_ours[i]
        z_ours = cmath.rect(row[col["zMag"]], math.radians(row[col["zPhase"]]))
        z.add(i, f, z_ours, as_shown(complex(spice["c0"][i], spice["c1"][i])))
        p.add(i, f, polar(row[col["splMag"]], row[col["splPhase"]]),
              as_shown(complex(spice["c2"][i], spice["c3"][i])))
        for k, name in enumerate(names):
            ours = curve_value(name, curve_rows[i][curve_col[name]])
            curves[k].add(i, f, ours, spice[f"c{4 + k}"][i])
    for check in [z, p] + curves:
        good = check.report(case) and good
    return good


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    simdump, case = sys.argv[1], sys.argv[2]
    if shutil.which("ngspice") is None:
        print("ngspice not found")
        return 1
    deck = os.path.join(HERE, case + ".cir")
    names = deck_curves(deck)
    with tempfile.TemporaryDirectory() as out_dir:
        dump = run_with_curves(simdump, os.path.join(HERE, case + ".kav"), out_dir)
    spice = run_deck(deck, [f"c{k}" for k in range(4 + len(names))])
    good = compare(case, dump, spice, names)
    print(f"{case}: {'passed' if good else 'FAILED'}")
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
