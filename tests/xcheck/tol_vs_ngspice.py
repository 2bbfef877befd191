"""Cross-checks a tolerance run of quenor-simdump against ngspice corners.

usage: tol_vs_ngspice.py <quenor-simdump> <case>

Cases:
  lr2_twoway     its two inductors and two capacitors toleranced +-10 %:
                 16 corners of the hand-written deck lr2_twoway.cir
  ts_closed_box  Re and Bl of the driver's unit toleranced +-10 %: 4 corners
                 of ts_closed_box.cir

The fixture is copied into a temporary folder and its tolerance flags are
switched on there; quenor-simdump --tolerance runs it; every corner of the
deck is run with the corner's values put in, and at every grid point the
smallest and largest |Z| (and SPL for the box) over the corners must equal
the run's min and max: |Z| within 1e-6 relative, SPL within 1e-4 dB.
"""
import csv
import itertools
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ngspice_runner import run_deck  # noqa: E402
from simdump_vs_ngspice import FREQUENCY, Check  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def enable_component_tolerances(text, types):
    """Switches on the value tolerance of every component of the types."""
    out, current = [], None
    for line in text.split("\n"):
        m = re.match(r"^ Component (\d+)$", line)
        if m:
            current = int(m.group(1))
        if current in types and line.strip() == "tol.enable=0":
            line = line.replace("tol.enable=0", "tol.enable=1")
            current = None
        out.append(line)
    return "\n".join(out)


def run_tolerance(simdump, fixture, out_dir):
    result = subprocess.run([simdump, fixture, "--tolerance", "--out", out_dir],
                            capture_output=True, text=True)
    print(result.stdout, end="")
    if result.stderr:
        print(result.stderr, end="")
    if result.returncode != 0:
        raise RuntimeError(f"quenor-simdump exited with {result.returncode}")
    [path] = [p for p in os.listdir(out_dir) if p.endswith(".tol.csv")]
    with open(os.path.join(out_dir, path), newline="") as f:
        table = list(csv.reader(f))
    header = table[0]
    rows = [[float(v) for v in row] for row in table[1:]]
    return {name: [row[k] for row in rows] for k, name in enumerate(header)}, result.stdout


def lr2_corner_deck(deck, l1, c1, c2, l2):
    """The deck with the four values replaced; the loss resistances follow
    their capacitor's reactance."""
    subs = {
        "L1 in l1 1.2732m": f"L1 in l1 {l1!r}",
        "C1 wo c1a 4.974u": f"C1 wo c1a {c1!r}",
        "RC1loss c1b 0 R='0.01*1/(2*pi*max(hertz,1e-6)*4.974u)'":
            f"RC1loss c1b 0 R='0.01*1/(2*pi*max(hertz,1e-6)*{c1!r})'",
        "C2 in c2a 4.974u": f"C2 in c2a {c2!r}",
        "RC2loss c2b tw R='0.01*0.5/(2*pi*max(hertz,1e-6)*4.974u)'":
            f"RC2loss c2b tw R='0.01*0.5/(2*pi*max(hertz,1e-6)*{c2!r})'",
        "L2 tw l2 1.2732m": f"L2 tw l2 {l2!r}",
    }
    for old, new in subs.items():
        if old not in deck:
            raise RuntimeError(f"deck line not found: {old}")
        deck = deck.replace(old, new)
    return deck


def corners_of(deck_text, make, values, columns, tmp):
    """Runs one deck per corner; returns the tables."""
    tables = []
    for k, corner in enumerate(itertools.product((0.9, 1.1), repeat=len(values))):
        path = os.path.join(tmp, f"corner{k}.cir")
        with open(path, "w") as f:
            f.write(make(deck_text, *[v * c for v, c in zip(values, corner)]))
        tables.append(run_deck(path, columns))
    return tables


def check_extremes(case, dump, tables, name, ours_min, ours_max, value, db_tolerance=None):
    good = True
    lo_check, hi_check = Check(f"{name} min"), Check(f"{name} max")
    for i, f in enumerate(dump["f"]):
        if abs(f - tables[0]["frequency"][i]) > FREQUENCY * f:
            print(f"{case}: grid differs at point {i}: {f} against {tables[0]['frequency'][i]}")
            return False
        corners = [value(t, i) for t in tables]
        if db_tolerance is None:
            lo_check.add(i, f, dump[ours_min][i], min(corners))
            hi_check.add(i, f, dump[ours_max][i], max(corners))
        else:
            for ours, ref, label in ((dump[ours_min][i], min(corners), "min"),
                                     (dump[ours_max][i], max(corners), "max")):
                if abs(ours - ref) > db_tolerance:
                    print(f"{case} {name} {label} at {f:.6g} Hz: ours {ours:.8f}, ngspice {ref:.8f}")
                    good = False
    if db_tolerance is None:
        good = lo_check.report(case) and good
        good = hi_check.report(case) and good
    else:
        print(f"{case} {name}: {'ok' if good else 'off'} within {db_tolerance} dB")
    return good


def at_frequency(dump, f0):
    return min(range(len(dump["f"])), key=lambda i: abs(dump["f"][i] - f0))


def lr2_twoway(simdump, tmp):
    text = open(os.path.join(HERE, "lr2_twoway.kav")).read()
    fixture = os.path.join(tmp, "lr2_twoway.kav")
    with open(fixture, "w") as f:
        f.write(enable_component_tolerances(text, {22, 23}))
    out_dir = os.path.join(tmp, "out")
    os.makedirs(out_dir)
    dump, printed = run_tolerance(simdump, fixture, out_dir)
    good = printed.strip() == "runs=16 exhaustive=1"
    deck = open(os.path.join(HERE, "lr2_twoway.cir")).read()
    tables = corners_of(deck, lr2_corner_deck, [1.2732e-3, 4.974e-6, 4.974e-6, 1.2732e-3],
                        ["hr", "hi", "zr", "zi", "wo", "tw"], tmp)
    z = lambda t, i: math.hypot(t["zr"][i], t["zi"][i])  # noqa: E731
    good = check_extremes("lr2_twoway", dump, tables, "|Z|", "zMin", "zMax", z) and good
    i = at_frequency(dump, 2000)
    print(f"lr2_twoway at {dump['f'][i]:.2f} Hz: min {dump['zMin'][i]:.5f}, "
          f"max {dump['zMax'][i]:.5f}, nominal {dump['zNominal'][i]:.5f}")
    for ours, expected in ((dump["zMin"][i], 12.90361), (dump["zMax"][i], 19.31930),
                           (dump["zNominal"][i], 15.71818)):
        if abs(ours - expected) > 5e-6:
            print(f"lr2_twoway at 2000 Hz: {ours:.6f}, expected {expected}")
            good = False
    return good


def ts_corner_deck(deck, re_value, bl_value):
    old = ".param Sd=0.02 Bl=7 Re=6 "
    if old not in deck:
        raise RuntimeError("deck parameter line not found")
    return deck.replace(old, f".param Sd=0.02 Bl={bl_value!r} Re={re_value!r} ")


def ts_closed_box(simdump, tmp):
    shutil.copy(os.path.join(HERE, "ts_closed_box.kav"), tmp)
    unit = open(os.path.join(HERE, "xcheck_woofer.unt")).read()
    for key in ("Re", "Bl"):
        if f"  {key}.tol.enable=0" not in unit:
            raise RuntimeError(f"{key}.tol.enable not in the unit")
        unit = unit.replace(f"  {key}.tol.enable=0", f"  {key}.tol.enable=1")
    with open(os.path.join(tmp, "xcheck_woofer.unt"), "w") as f:
        f.write(unit)
    out_dir = os.path.join(tmp, "out")
    os.makedirs(out_dir)
    dump, printed = run_tolerance(simdump, os.path.join(tmp, "ts_closed_box.kav"), out_dir)
    good = printed.strip() == "runs=4 exhaustive=1"
    deck = open(os.path.join(HERE, "ts_closed_box.cir")).read()
    tables = corners_of(deck, ts_corner_deck, [6.0, 7.0],
                        ["zr", "zi", "pr", "pi", "zmag", "ex", "box"], tmp)
    z = lambda t, i: math.hypot(t["zr"][i], t["zi"][i])  # noqa: E731
    spl = lambda t, i: 20 * math.log10(math.hypot(t["pr"][i], t["pi"][i]) + 1e-12)  # noqa: E731
    good = check_extremes("ts_closed_box", dump, tables, "|Z|", "zMin", "zMax", z) and good
    good = check_extremes("ts_closed_box", dump, tables, "SPL", "splMin", "splMax", spl,
                          db_tolerance=1e-4) and good
    return good


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("lr2_twoway", "ts_closed_box"):
        print(__doc__)
        return 2
    if shutil.which("ngspice") is None:
        print("ngspice not found")
        return 1
    simdump, case = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        good = (lr2_twoway if case == "lr2_twoway" else ts_closed_box)(simdump, tmp)
    print(f"{case}: {'passed' if good else 'FAILED'}")
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
