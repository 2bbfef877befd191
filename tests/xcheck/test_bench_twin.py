"""Checks that each ngspice deck bench/vs_ngspice.sh times is the twin of the
benchmark design it is compared with: the first design of
bench/data/<case>.kav against bench/data/<case>.cir, compared at every grid
point as simdump_vs_ngspice.py compares its cases (transfer function, total
impedance, probes). The cases: passive_plain (single R, L and C parts on the
same nodes in both), passive40 (the crossover with coil and capacitor
losses), vented_twoway (two T/S drivers in their boxes behind the passive40
crossover), whose transfer function is v(n15)/v(n1), probes n3, n9 and n15;
and the ladders of 10 and 200 sections that `quenor_xcheck_dump ladder_twin`
draws (transfer function to the load, no probes).

usage: test_bench_twin.py <quenor_xcheck_dump>   (quenor-simdump is found
in the same build tree)
"""
import os
import pathlib
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import simdump_vs_ngspice as twin  # noqa: E402
from ngspice_runner import run_deck  # noqa: E402

BENCH_DATA = os.path.join(HERE, "..", "..", "bench", "data")
CASES = ["passive_plain", "passive40", "vented_twoway"]
LADDERS = [10, 200]

# The benchmark deck repeats its analysis for timing; this one writes the
# columns of the first design once.
OUTPUT = """.control
set wr_singlescale
set wr_vecnames
set numdgt=15
ac dec 333 20 20000
let h = v({out})/v(n1)
let z = v(n1)/(-i(vgen))
wrdata $outfile real(h) imag(h) real(z) imag(z){probes}
.endc
.end
"""


def check(simdump, kav, cir, out_node, probe_nodes):
    """Compares the first design of kav with the deck cir run once."""
    deck = pathlib.Path(cir).read_text()
    probes = "".join(f" mag(v({node}))" for node in probe_nodes)
    with tempfile.TemporaryDirectory() as tmp:
        designs = twin.read_designs(simdump, kav, tmp)
        single = os.path.join(tmp, "single.cir")
        pathlib.Path(single).write_text(deck[: deck.index(".control")] +
                                        OUTPUT.format(out=out_node, probes=probes))
        spice = run_deck(single, [f"c{k}" for k in range(4 + len(probe_nodes))])
    name, header, rows = designs[0]
    return twin.compare(name, header, rows, spice, 0)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.dirname(os.path.dirname(os.path.abspath(sys.argv[1])))
    simdump = os.path.join(build, "simdump", "quenor-simdump")
    if not os.path.exists(simdump):
        print(f"no {simdump}: build quenor-simdump")
        return 1
    results = []
    for case in CASES:
        results.append(check(simdump, os.path.join(BENCH_DATA, case + ".kav"),
                             os.path.join(BENCH_DATA, case + ".cir"), "n15", ["n3", "n9", "n15"]))
    for sections in LADDERS:
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run([sys.argv[1], "ladder_twin", str(sections), tmp], check=True,
                           stdout=subprocess.DEVNULL)
            name = os.path.join(tmp, f"ladder{sections}")
            results.append(check(simdump, name + ".kav", name + ".cir", f"n{2 * sections + 1}", []))
    passed = sum(results)
    failed = len(results) - passed
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
