"""Checks that each ngspice deck bench/vs_ngspice.sh times is the twin of the
benchmark design it is compared with: the first design of
bench/data/<case>.kav against bench/data/<case>.cir, compared at every grid
point as simdump_vs_ngspice.py compares its cases (transfer function, total
impedance, probes). The cases: passive_plain (single R, L and C parts on the
same nodes in both), passive40 (the crossover with coil and capacitor
losses), vented_twoway (two T/S drivers in their boxes behind the passive40
crossover). Every deck's transfer function is v(n15)/v(n1), its probes n3,
n9 and n15.

usage: test_bench_twin.py <quenor_xcheck_dump>   (quenor-simdump is found
in the same build tree)
"""
import os
import pathlib
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import simdump_vs_ngspice as twin  # noqa: E402
from ngspice_runner import run_deck  # noqa: E402

BENCH_DATA = os.path.join(HERE, "..", "..", "bench", "data")
CASES = ["passive_plain", "passive40", "vented_twoway"]

# The benchmark deck repeats its analysis for timing; this one writes the
# columns of the first design once.
OUTPUT = """.control
set wr_singlescale
set wr_vecnames
set numdgt=15
ac dec 333 20 20000
let h = v(n15)/v(n1)
let z = v(n1)/(-i(vgen))
wrdata $outfile real(h) imag(h) real(z) imag(z) mag(v(n3)) mag(v(n9)) mag(v(n15))
.endc
.end
"""


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.dirname(os.path.dirname(os.path.abspath(sys.argv[1])))
    simdump = os.path.join(build, "simdump", "quenor-simdump")
    if not os.path.exists(simdump):
        print(f"no {simdump}: build quenor-simdump")
        return 1
    passed = failed = 0
    for case in CASES:
        deck = pathlib.Path(BENCH_DATA, case + ".cir").read_text()
        with tempfile.TemporaryDirectory() as tmp:
            designs = twin.read_designs(simdump, os.path.join(BENCH_DATA, case + ".kav"), tmp)
            single = os.path.join(tmp, case + ".cir")
            pathlib.Path(single).write_text(deck[: deck.index(".control")] + OUTPUT)
            spice = run_deck(single, [f"c{k}" for k in range(7)])
        name, header, rows = designs[0]
        if twin.compare(name, header, rows, spice, 0):
            passed += 1
        else:
            failed += 1
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
