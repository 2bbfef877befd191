"""The closed box against the Thiele/Small closed-box high-pass.

usage: closed_box_textbook.py <quenor-simdump>

Runs quenor-simdump on closed_box_ideal.kav (next to this script): a T/S
driver without voice-coil inductance in a nearly lossless box, with no box
load. Reads the unit's values from its driver file and the box volume from
the project file, then derives the system:
    a = sqrt(Sd/pi); Mms' = Mmd + Sd^2 1.45/(2 pi a) (the front air mass of
    the radiation load); alpha = 142000 Sd^2 Cms/Vb;
    fc = sqrt(1 + alpha)/(2 pi sqrt(Mms' Cms));
    Qtc = 1/(1/Qec + 1/Qmc), Qec = wc Mms' Re/Bl^2, Qmc = wc Mms'/Rms;
    L0 = 20 log10(1.18 Sd Bl 2.83/(4 pi Re Mms')/20e-6)
and checks that splMag lies within 0.1 dB of
L0 + 20 log10|s^2/(s^2 + s/Qtc + 1)|, s = jf/fc, at every grid point from
10 to 400 Hz.
"""
import csv
import glob
import math
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "closed_box_ideal.kav")
TOLERANCE_DB = 0.1
BAND = (10, 400)


def values(path, names, indent):
    """name -> value of the lines '<indent><name>.val=<number>', first one each."""
    found = {}
    pattern = re.compile("^" + indent + r"(\w+)\.val=(\S+)$")
    with open(path, encoding="latin-1") as f:
        for line in f:
            m = pattern.match(line.rstrip("\r\n"))
            if m and m.group(1) in names and m.group(1) not in found:
                found[m.group(1)] = float(m.group(2))
    missing = [n for n in names if n not in found]
    if missing:
        raise RuntimeError(f"{path}: no value for {missing}")
    return found


def unit_file(project):
    """The driver file named by the project's one 'driver unit' entry."""
    with open(project, encoding="latin-1") as f:
        lines = [line.rstrip("\r\n") for line in f]
    for k, line in enumerate(lines):
        if line.strip() == "driver unit=":
            return os.path.join(os.path.dirname(project), lines[k + 1])
    raise RuntimeError(f"{project}: no driver unit")


def system(unit, box):
    sd, mmd, cms = unit["Sd"], unit["Mmd"], unit["Cms"]
    a = math.sqrt(sd / math.pi)
    mms = mmd + sd * sd * 1.45 / (2 * math.pi * a)
    alpha = 142000 * sd * sd * cms / box["V"]
    fc = math.sqrt(1 + alpha) / (2 * math.pi * math.sqrt(mms * cms))
    wc = 2 * math.pi * fc
    qec = wc * mms * unit["Re"] / unit["Bl"] ** 2
    qmc = wc * mms / unit["Rms"]
    qtc = 1 / (1 / qec + 1 / qmc)
    l0 = 20 * math.log10(1.18 * sd * unit["Bl"] * 2.83 / (4 * math.pi * unit["Re"] * mms) / 20e-6)
    return alpha, fc, qtc, l0


def high_pass_db(f, fc, qtc):
    s = 1j * f / fc
    return 20 * math.log10(abs(s * s / (s * s + s / qtc + 1)))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    unit = values(unit_file(FIXTURE), ["Re", "Bl", "Mmd", "Rms", "Cms", "Sd"], "  ")
    box = values(FIXTURE, ["V"], "   ")
    alpha, fc, qtc, l0 = system(unit, box)
    print(f"alpha {alpha:.4f}, fc {fc:.3f} Hz, Qtc {qtc:.4f}, L0 {l0:.3f} dB")
    with tempfile.TemporaryDirectory() as out:
        result = subprocess.run([sys.argv[1], FIXTURE, "--out", out], capture_output=True, text=True)
        if result.stderr:
            print(result.stderr, end="")
        if result.returncode != 0:
            print(f"quenor-simdump exited with {result.returncode}")
            return 1
        paths = glob.glob(os.path.join(out, "*.csv"))
        with open(paths[0], newline="") as f:
            rows = list(csv.DictReader(f))
    worst, worst_f, checked = 0.0, 0.0, 0
    for row in rows:
        f = float(row["f"])
        if not BAND[0] <= f <= BAND[1]:
            continue
        checked += 1
        error = abs(float(row["splMag"]) - (l0 + high_pass_db(f, fc, qtc)))
        if error > worst:
            worst, worst_f = error, f
    good = checked > 0 and worst <= TOLERANCE_DB
    print(f"closed_box_ideal splMag over {BAND[0]}..{BAND[1]} Hz ({checked} points): "
          f"worst deviation {worst:.4f} dB at {worst_f:.2f} Hz (limit {TOLERANCE_DB} dB)")
    print(f"closed_box_ideal: {'passed' if good else 'FAILED'}")
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
