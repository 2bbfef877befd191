"""Cross-checks one simulated design file against ngspice.

usage: simdump_vs_ngspice.py <quenor-simdump> <case>

Runs quenor-simdump on <case>.kav and ngspice on the hand-written deck
<case>.cir (both next to this script), then compares at every grid point:
the frequencies (1e-9 relative), the complex transfer function, the complex
total impedance and the probe magnitudes, each within 1e-6 of ngspice's
magnitude where that is at least 1e-6 and within 1e-12 below.

A deck writes, per design of the file in file order, the columns
real(h) imag(h) real(z) imag(z) and one magnitude per probe of that design,
in the order of the probes in the file.
"""
import cmath
import csv
import glob
import math
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ngspice_runner import run_deck  # noqa: E402
from ts_reference import run_simdump  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
RELATIVE = 1e-6
FLOOR = 1e-6
ABSOLUTE = 1e-12
FREQUENCY = 1e-9


def run_simdump_checked(simdump, fixture, out_dir, curves=False):
    """Runs simdump into out_dir, passing on what it prints to stderr."""
    result = run_simdump(simdump, fixture, out_dir, curves)
    if result.stderr:
        print(result.stderr, end="")
    if result.returncode != 0:
        raise RuntimeError(f"quenor-simdump exited with {result.returncode}")


def read_table(path):
    """A simdump table: (header, rows of numbers)."""
    with open(path, newline="") as f:
        table = list(csv.reader(f))
    return table[0], [[float(v) for v in row] for row in table[1:]]


def read_designs(simdump, fixture, out_dir):
    """Runs simdump; returns [(name, header, rows)] in file order."""
    run_simdump_checked(simdump, fixture, out_dir)
    paths = glob.glob(os.path.join(out_dir, "*.csv"))
    return [(os.path.basename(path), *read_table(path))
            for path in sorted(paths, key=lambda p: int(os.path.basename(p).split("-", 1)[0]))]


def polar(level_db, phase_deg):
    return cmath.rect(10 ** (level_db / 20), math.radians(phase_deg))


def as_shown(v):
    """v as the program states a complex result: its modulus and the phase
    atan2(imag, real + 1e-12), which moves tiny values by up to 1e-12."""
    return cmath.rect(abs(v), math.atan2(v.imag, v.real + 1e-12))


def within(ours, reference):
    """|ours - reference| within the tolerance for reference's size."""
    size = abs(reference)
    limit = RELATIVE * size if size >= FLOOR else ABSOLUTE
    return abs(ours - reference) <= limit, abs(ours - reference) / max(size, FLOOR)


class Check:
    def __init__(self, what):
        self.what = what
        self.failures = 0
        self.worst = 0.0
        self.first = None

    def add(self, index, f, ours, reference):
        ok, error = within(ours, reference)
        self.worst = max(self.worst, error)
        if not ok:
            self.failures += 1
            if self.first is None:
                self.first = f"at {f:.6g} Hz (point {index}): ours {ours:.12g}, ngspice {reference:.12g}"

    def report(self, design):
        state = "ok" if self.failures == 0 else f"{self.failures} points off, first {self.first}"
        print(f"{design} {self.what}: worst relative error {self.worst:.2e}, {state}")
        return self.failures == 0


def compare(design, header, rows, spice, offset):
    """Compares one design with the deck columns from offset on."""
    col = {name: k for k, name in enumerate(header)}
    probes = [name for name in header if name.startswith("probe")]
    f_ours = [row[col["f"]] for row in rows]
    f_ng = spice["frequency"]
    if len(f_ours) != len(f_ng):
        print(f"{design}: {len(f_ours)} grid points, ngspice {len(f_ng)}")
        return False
    worst_f = max(abs(a - b) / b for a, b in zip(f_ours, f_ng))
    print(f"{design} frequencies: {len(f_ours)} points, worst relative difference {worst_f:.2e}")
    good = worst_f <= FREQUENCY

    c = lambda k: spice[f"c{offset + k}"]  # noqa: E731
    tf, z = Check("transfer function"), Check("total impedance")
    probe_checks = [Check(name) for name in probes]
    for i, row in enumerate(rows):
        f = f_ours[i]
        tf.add(i, f, polar(row[col["tfMag"]], row[col["tfPhase"]]),
               as_shown(complex(c(0)[i], c(1)[i])))
        z_ours = cmath.rect(row[col["zMag"]], math.radians(row[col["zPhase"]]))
        z.add(i, f, z_ours, as_shown(complex(c(2)[i], c(3)[i])))
        for k, name in enumerate(probes):
            probe_checks[k].add(i, f, row[col[name]], c(4 + k)[i])
    for check in [tf, z] + probe_checks:
        good = check.report(design) and good
    return good


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    simdump, case = sys.argv[1], sys.argv[2]
    if shutil.which("ngspice") is None:
        print("ngspice not found")
        return 1
    with tempfile.TemporaryDirectory() as out_dir:
        designs = read_designs(simdump, os.path.join(HERE, case + ".kav"), out_dir)
    widths = [4 + sum(1 for name in header if name.startswith("probe")) for _, header, _ in designs]
    spice = run_deck(os.path.join(HERE, case + ".cir"), [f"c{k}" for k in range(sum(widths))])
    good = bool(designs)
    offset = 0
    for (name, header, rows), width in zip(designs, widths):
        good = compare(name, header, rows, spice, offset) and good
        offset += width
    print(f"{case}: {'passed' if good else 'FAILED'}")
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
